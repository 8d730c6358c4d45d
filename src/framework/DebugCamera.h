#pragma once

#include "DefaultKeys.h"
#include "ICamera.h"

#include <SDL3/SDL_scancode.h>

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace orvo {

// A free-flying camera: the mouse turns it while the left button is held, I/J/K/L move it along
// its own axes, O/Space and U/Left Ctrl move it along world up, Left Shift triples the speed (the
// keys as the game may rebind them).
class DebugCamera : public ICamera {
public:
  explicit DebugCamera(float aspect, const glm::vec3& position = {0.0f, 150.0f, 0.0f}, float yawDegrees = -90.0f,
                       float pitchDegrees = 0.0f);

  CameraUniform computeUniform(float aspect) override;
  void onEvent(const SDL_Event& event) override;
  void onUpdate(float deltaSeconds) override;
  void setPosition(const glm::vec3& newPosition) override { position = newPosition; }
  // Moves the camera to eye and turns it to face target (within the pitch limit).
  void lookAt(const glm::vec3& eye, const glm::vec3& target);
  Frustum frustumPlanes() override;

  // One frame of keyboard movement from a key state indexed by SDL scancode (as SDL_GetKeyboardState
  // gives it); onUpdate calls this with the live state.
  void move(std::span<const bool> keys, float deltaSeconds);
  void setMoveKeys(CameraMove move, std::vector<SDL_Scancode> keys);

  const glm::vec3& getPosition() const { return position; }
  const glm::vec3& getFront() const { return front; }
  const glm::vec3& getRight() const { return right; }
  const glm::vec3& getUp() const { return up; }
  float getYaw() const { return yaw; }
  float getPitch() const { return pitch; }
  bool isLooking() const { return looking; }

  static constexpr float kFovYDegrees = 45.0f;
  static constexpr float kNearPlane = 0.1f;
  static constexpr float kFarPlane = 3000.0f;

private:
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  void updateVectors();
  bool isMoving(std::span<const bool> keys, CameraMove move) const;

  glm::vec3 position;
  float aspect;
  glm::vec3 front{0.0f, 0.0f, -1.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float yaw;
  float pitch;
  bool looking = false;
  std::array<std::vector<SDL_Scancode>, kCameraMoveCount> moveKeys;
};

} // namespace orvo
