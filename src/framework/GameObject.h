#pragma once

#include "Frustum.h"
#include "GameObjectCreateInfo.h"
#include "rhi/FrameContext.h"

#include <SDL3/SDL_events.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace orvo {

// Base of everything placed in the scene: a transform, the mesh and pipeline it draws with, a name,
// a kind tag and whether the render pass may cull it.
class GameObject {
public:
  explicit GameObject(const GameObjectCreateInfo& info);
  virtual ~GameObject() = default;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  virtual void onEvent(const SDL_Event&) {}
  virtual void onUpdate(float /*deltaSeconds*/, FrameContext& /*frame*/) {}
  virtual void onRender(FrameContext& /*frame*/) {}
  virtual glm::vec3 getPosition() const { return position; }
  virtual void setPosition(const glm::vec3& newPosition) { position = newPosition; }
  virtual glm::quat getRotation() const { return rotation; }
  virtual glm::vec3 boundingSphereCenter() const { return getPosition(); }
  virtual float boundingSphereRadius() const { return 10.0f; }
  virtual void setRotation(const glm::quat& newRotation) { rotation = newRotation; }

  // translate × rotate × scale: scaled first, then rotated, then moved.
  glm::mat4 modelMatrix() const;

  // The render pass's culling test: false once the bounding sphere lies wholly outside one plane.
  bool isInFrustum(const Frustum& frustum) const;

  const std::shared_ptr<Geometry>& getMesh() const { return mesh; }
  const std::shared_ptr<rhi::Pipeline>& getPipeline() const { return pipeline; }
  const std::string& getName() const { return name; }
  uint32_t getKind() const { return kind; }
  bool isCullable() const { return cullable; }
  void setCullable(bool enabled) { cullable = enabled; }
  const glm::vec3& getScale() const { return scale; }
  void setScale(const glm::vec3& newScale) { scale = newScale; }

protected:
  uint32_t kind;
  glm::vec3 position;
  glm::vec3 scale;
  glm::quat rotation;
  std::shared_ptr<Geometry> mesh;
  std::shared_ptr<rhi::Pipeline> pipeline;
  bool cullable = true;
  std::string name;
};

} // namespace orvo
