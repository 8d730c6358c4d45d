#pragma once

#include "ICamera.h"

namespace orvo {

class GameObject;

// Rides on a game object at a fixed offset in the object's frame: in the driver's seat, or a little
// above and behind it in third person. Follows the object's full rotation, pitch and roll included.
class FirstPersonCamera : public ICamera {
public:
  // The lens arguments only shape the projection until the first computeUniform; from then on the
  // camera's own lens (kFovYDegrees, kNearPlane, kFarPlane) is used.
  FirstPersonCamera(float aspect, GameObject* target, float fovDegrees, float nearPlane, float farPlane);

  CameraUniform computeUniform(float aspect) override;
  void onEvent(const SDL_Event&) override {}
  void onUpdate(float deltaSeconds) override;
  void setPosition(const glm::vec3& newPosition) override { position = newPosition; }
  Frustum frustumPlanes() override;

  void setThirdPerson(bool enabled) { thirdPerson = enabled; }
  bool isThirdPerson() const { return thirdPerson; }
  const glm::vec3& getPosition() const { return position; }
  const glm::mat4& getView() const { return view; }
  const glm::mat4& getProjection() const { return projection; }

  static constexpr float kFovYDegrees = 65.0f;
  static constexpr float kNearPlane = 0.01f;
  static constexpr float kFarPlane = 2048.0f;
  static constexpr glm::vec3 kDriverOffset{0.0f, 0.2f, 0.0f};
  static constexpr glm::vec3 kChaseOffset{0.0f, 0.6f, 0.6f};

private:
  float fov = kFovYDegrees;
  float nearPlane = kNearPlane;
  float farPlane = kFarPlane;
  GameObject* target;
  glm::vec3 position{0.0f};
  glm::mat4 view{1.0f};
  glm::mat4 projection;
  bool thirdPerson = false;
};

} // namespace orvo
