/*
 * Computes the light's view-projection matrices for shadow maps: one fitted to a slice of the
 * camera's view, one fixed around the world's centre.
 */
#include "ShadowCascades.h"

#include "Projection.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace orvo {

glm::mat4 cascadeMatrix(float nearPlane, float farPlane, float fovYRadians, float aspect, const glm::mat4& view,
                        const glm::vec3& lightDirection) {
  const glm::mat4 inverse = glm::inverse(perspectiveProjection(fovYRadians, aspect, nearPlane, farPlane) * view);
  std::array<glm::vec3, 8> corners;
  size_t n = 0;
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      // Depth runs from 0 to 1, as perspectiveProjection produces it, while x and y run from -1 to
      // 1.
      for (float z : {0.0f, 1.0f}) {
        const glm::vec4 corner = inverse * glm::vec4(x, y, z, 1.0f);
        corners[n++] = glm::vec3(corner) / corner.w;
      }
    }
  }

  glm::vec3 center(0.0f);
  for (const auto& corner : corners)
    center += corner;
  center /= static_cast<float>(corners.size());

  float radius = 0.0f;
  for (const auto& corner : corners)
    radius = std::max(radius, glm::length(corner - center));
  // For example, 10.03 becomes 161 / 16 = 10.0625.
  radius = std::ceil(radius * 16.0f) / 16.0f;

  const glm::mat4 lightView = glm::lookAt(center - lightDirection * 500.0f, center, glm::vec3(0.0f, 1.0f, 0.0f));
  // The eye stands 500 before the centre, so the sphere begins at depth 500 - radius; a near plane
  // at -radius still contains it when the radius exceeds 500.
  const glm::mat4 lightProjection = orthographicProjection(-radius, radius, -radius, radius, -radius, radius + 1000.0f);
  return lightProjection * lightView;
}

glm::mat4 wholeWorldShadowMatrix(const glm::vec3& lightDirection) {
  const glm::mat4 lightView =
      glm::lookAt(kWorldCentre - lightDirection * 1500.0f, kWorldCentre, glm::vec3(0.0f, 1.0f, 0.0f));
  // With the eye 1500 from the centre, the box reaches 4500 towards the light and 1500 beyond the
  // centre.
  const glm::mat4 lightProjection = orthographicProjection(-3000.0f, 3000.0f, -3000.0f, 3000.0f, -3000.0f, 3000.0f);
  return lightProjection * lightView;
}

} // namespace orvo
