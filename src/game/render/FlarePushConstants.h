#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>

namespace orvo {

// The block of one lens-flare sprite; the flare shaders declare the same layout.
struct FlarePushConstants {
  glm::vec4 color{0.0f};
  // Centre in normalised device coordinates.
  glm::vec2 position{0.0f};
  // The sprite's whole width and height, in normalised device coordinates (the largest glow and
  // the halo then sit around the sun instead of covering the view).
  glm::vec2 size{0.0f};
  int32_t textureSlot = 0;
};

static_assert(sizeof(FlarePushConstants) == 36);
static_assert(offsetof(FlarePushConstants, position) == 16);
static_assert(offsetof(FlarePushConstants, size) == 24);
static_assert(offsetof(FlarePushConstants, textureSlot) == 32);

} // namespace orvo
