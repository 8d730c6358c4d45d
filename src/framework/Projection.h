#pragma once

#include <glm/glm.hpp>

namespace orvo {

// Right-handed perspective projection for Vulkan: depth 0 (near) to 1 (far) and clip-space Y
// pointing down, so the second diagonal element is negated.
glm::mat4 perspectiveProjection(float fovYRadians, float aspect, float nearPlane, float farPlane);

// Right-handed orthographic projection for Vulkan, depth 0 to 1 and Y flipped like the perspective.
glm::mat4 orthographicProjection(float left, float right, float bottom, float top, float nearPlane, float farPlane);

} // namespace orvo
