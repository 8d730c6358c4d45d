/*
 * Builds the two projection matrices element by element in glm's column-first order: m[3][2] is
 * column 3, row 2.
 */
#include "Projection.h"

#include <cmath>

namespace orvo {

glm::mat4 perspectiveProjection(float fovYRadians, float aspect, float nearPlane, float farPlane) {
  const float t = std::tan(fovYRadians / 2.0f);
  glm::mat4 m(0.0f);
  m[0][0] = 1.0f / (t * aspect);
  m[1][1] = -1.0f / t;
  m[2][2] = farPlane / (nearPlane - farPlane);
  // Clip w becomes -z, the distance ahead of the camera. At z = -nearPlane the depth is 0; at z =
  // -farPlane both z and w equal farPlane, giving 1.
  m[2][3] = -1.0f;
  m[3][2] = -(nearPlane * farPlane) / (farPlane - nearPlane);
  return m;
}

glm::mat4 orthographicProjection(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
  glm::mat4 m(1.0f);
  m[0][0] = 2.0f / (right - left);
  m[1][1] = -2.0f / (top - bottom);
  m[2][2] = -1.0f / (farPlane - nearPlane);
  m[3][0] = -(right + left) / (right - left);
  m[3][1] = (top + bottom) / (top - bottom);
  m[3][2] = -nearPlane / (farPlane - nearPlane);
  return m;
}

} // namespace orvo
