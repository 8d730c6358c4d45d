#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>

namespace orvo {

// The block every object draw of the race pushes through range 0; the shaders declare the same
// layout, so member order and sizes are frozen.
struct ObjectPushConstants {
  // Object to world; while baking the terrain shadow, already the light's clip transform.
  glm::mat4 model{1.0f};
  glm::vec4 baseColor{0.0f};
  // Ambient strength, diffuse strength, specular strength, specular exponent.
  glm::vec4 material{0.0f};
  int32_t reserved = 0;
  // Index into the texture array; the cascade index in the shadow pass.
  int32_t textureSlot = 0;
  int32_t bakePass = 0;
};

static_assert(sizeof(ObjectPushConstants) == 108);
static_assert(offsetof(ObjectPushConstants, baseColor) == 64);
static_assert(offsetof(ObjectPushConstants, material) == 80);
static_assert(offsetof(ObjectPushConstants, reserved) == 96);
static_assert(offsetof(ObjectPushConstants, textureSlot) == 100);
static_assert(offsetof(ObjectPushConstants, bakePass) == 104);

} // namespace orvo
