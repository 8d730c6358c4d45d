#pragma once

#include "framework/ICamera.h"
#include "game/replay/TracksideCameras.h"

namespace orvo {

// A camera on a pole beside the circuit, aimed at the car and zoomed to frame it: the replay's
// trackside view. Events do not move it; each frame's shot does.
class PoleCamera : public ICamera {
public:
  static constexpr float kNearPlane = 0.5f;
  static constexpr float kFarPlane = 3000.0f;

  void aim(const TracksideShot& newShot) { shot = newShot; }

  CameraUniform computeUniform(float aspect) override;
  void onEvent(const SDL_Event&) override {}
  void onUpdate(float) override {}
  void setPosition(const glm::vec3& position) override { shot.eye = position; }
  Frustum frustumPlanes() override;

private:
  glm::mat4 viewMatrix() const;

  TracksideShot shot;
  float aspect = 16.0f / 9.0f;
};

} // namespace orvo
