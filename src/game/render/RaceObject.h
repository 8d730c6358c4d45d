#pragma once

#include "ObjectPushConstants.h"
#include "framework/GameObject.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace orvo {

// How a race object looks to the shaders besides its transform.
struct ObjectLook {
  glm::vec4 baseColor{0.1f, 0.1f, 0.1f, 1.0f};
  // Ambient strength, diffuse strength, specular strength, specular exponent.
  glm::vec4 material{0.0f};
  int32_t textureSlot = 1;
};

// The base colour most race objects leave to their texture.
inline constexpr glm::vec4 kGrey{0.1f, 0.1f, 0.1f, 1.0f};

// The block of a draw of a mesh with this transform and look.
ObjectPushConstants objectBlock(const glm::mat4& model, const ObjectLook& look);

// A game object of the race: draws its own mesh with its own pipeline and look.
class RaceObject : public GameObject {
public:
  using GameObject::GameObject;

  // The kind's base colour, material and texture slot.
  virtual ObjectLook look() const = 0;

  // The block this object pushes for its draw.
  virtual ObjectPushConstants pushConstants() const;

  // Binds the pipeline with its sets, pushes the block and draws every index of the mesh.
  void onRender(FrameContext& frame) override;
};

} // namespace orvo
