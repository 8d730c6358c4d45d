/*
 * Builds the view and projection from the current shot, for drawing and for culling alike.
 */
#include "PoleCamera.h"

#include "framework/Projection.h"

#include <glm/gtc/matrix_transform.hpp>

namespace orvo {

// Up is +Y, so a shot must not look straight up or down: the view would have no sideways axis.
glm::mat4 PoleCamera::viewMatrix() const {
  return glm::lookAt(shot.eye, shot.target, glm::vec3(0.0f, 1.0f, 0.0f));
}

CameraUniform PoleCamera::computeUniform(float newAspect) {
  // Kept for frustumPlanes, which is given no aspect and uses the last one seen here, or 16:9
  // before that.
  aspect = newAspect;
  const glm::mat4 view = viewMatrix();
  const glm::mat4 projection =
      perspectiveProjection(glm::radians(shot.fieldOfViewDegrees), aspect, kNearPlane, kFarPlane);
  return CameraUniform{.view = view,
                       .projection = projection,
                       .inverseView = glm::inverse(view),
                       .inverseProjection = glm::inverse(projection),
                       .position = glm::vec4(shot.eye, 1.0f),
                       .nearPlane = kNearPlane,
                       .farPlane = kFarPlane};
}

Frustum PoleCamera::frustumPlanes() {
  return Frustum::fromMatrix(
      perspectiveProjection(glm::radians(shot.fieldOfViewDegrees), aspect, kNearPlane, kFarPlane) * viewMatrix());
}

} // namespace orvo
