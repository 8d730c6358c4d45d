/*
 * Derives a camera's matrices from the object it follows. onUpdate sets position and view,
 * computeUniform rebuilds the projection for the given aspect, and frustumPlanes combines whatever
 * the two last stored, so call it after both.
 */
#include "FirstPersonCamera.h"

#include "GameObject.h"
#include "Projection.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace orvo {

FirstPersonCamera::FirstPersonCamera(float aspect, GameObject* followed, float fovDegrees, float initialNear,
                                     float initialFar)
    : target(followed), projection(perspectiveProjection(glm::radians(fovDegrees), aspect, initialNear, initialFar)) {}

CameraUniform FirstPersonCamera::computeUniform(float aspect) {
  projection = perspectiveProjection(glm::radians(fov), aspect, nearPlane, farPlane);
  return CameraUniform{.view = view,
                       .projection = projection,
                       .inverseView = glm::inverse(view),
                       .inverseProjection = glm::inverse(projection),
                       .position = glm::vec4(position, 1.0f),
                       .nearPlane = nearPlane,
                       .farPlane = farPlane};
}

void FirstPersonCamera::onUpdate(float) {
  // Without a target the view keeps its last value, and setPosition alone does not change it.
  if (target == nullptr)
    return;
  const glm::vec3 objectPosition = target->getPosition();
  const glm::quat rotation = target->getRotation();
  // The offset turns with the object. Unrotated at (10, 0, 5), the chase camera sits at (10, 0.6,
  // 5.6): behind, because forward is -Z.
  position = objectPosition + rotation * (thirdPerson ? kChaseOffset : kDriverOffset);
  const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 upward = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  view = glm::lookAt(position, position + forward, upward);
}

Frustum FirstPersonCamera::frustumPlanes() {
  return Frustum::fromMatrix(projection * view);
}

} // namespace orvo
