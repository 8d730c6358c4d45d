#pragma once

#include <glm/glm.hpp>

#include <cstddef>

namespace orvo {

// The point light at binding 2 of the scene set. The shaders declare the same layout.
struct PointLight {
  glm::vec4 color{1.0f, 1.0f, 1.0f, 0.0f};
  glm::vec4 position{0.0f, 0.0f, 0.0f, 1.0f};
  // Constant, linear and quadratic terms of the distance falloff; w unused.
  glm::vec4 attenuation{1.0f, 0.4f, 0.1f, 0.0f};
};

static_assert(sizeof(PointLight) == 48);
static_assert(offsetof(PointLight, color) == 0);
static_assert(offsetof(PointLight, position) == 16);
static_assert(offsetof(PointLight, attenuation) == 32);

} // namespace orvo
