#pragma once

#include "ShadowCascades.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>

namespace orvo {

// The far distances of the cascades travel as one vec4.
static_assert(kCascadeCount == 4);

// The sun's block at binding 1 of the scene set: the shadow cascades around the camera plus one
// fixed matrix covering the whole world. The shaders declare the same layout.
struct DirectionalLight {
  glm::vec4 color{0.85f, 0.85f, 0.85f, 0.0f};
  // Unit vector the light travels along, w = 0.
  glm::vec4 direction{0.0f, -1.0f, 0.0f, 0.0f};
  std::array<glm::mat4, kCascadeCount> cascadeViewProjections{glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f),
                                                              glm::mat4(1.0f)};
  // Far distance of each cascade's slice of the view.
  glm::vec4 cascadeSplits{kCascadeRanges[0].farPlane, kCascadeRanges[1].farPlane, kCascadeRanges[2].farPlane,
                          kCascadeRanges[3].farPlane};
  glm::mat4 wholeWorldViewProjection{1.0f};
};

static_assert(sizeof(DirectionalLight) == 368);
static_assert(offsetof(DirectionalLight, color) == 0);
static_assert(offsetof(DirectionalLight, direction) == 16);
static_assert(offsetof(DirectionalLight, cascadeViewProjections) == 32);
static_assert(offsetof(DirectionalLight, cascadeSplits) == 288);
static_assert(offsetof(DirectionalLight, wholeWorldViewProjection) == 304);

} // namespace orvo
