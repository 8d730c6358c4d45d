#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace orvo {

// translate(position) × rotate(rotation).
inline glm::mat4 carTransform(const glm::vec3& position, const glm::quat& rotation) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
}

// Applies `transform` about `point` rather than about the origin.
inline glm::mat4 aboutPoint(const glm::vec3& point, const glm::mat4& transform) {
  return glm::translate(glm::mat4(1.0f), point) * transform * glm::translate(glm::mat4(1.0f), -point);
}

inline glm::vec3 translationOf(const glm::mat4& matrix) {
  return glm::vec3(matrix[3]);
}

// A rotation about +Y.
inline glm::quat yawRotation(float radians) {
  return glm::angleAxis(radians, glm::vec3(0.0f, 1.0f, 0.0f));
}

inline glm::quat rotationOf(const glm::mat4& matrix) {
  return glm::normalize(glm::quat_cast(glm::mat3(matrix)));
}

} // namespace orvo
