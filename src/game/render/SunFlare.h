#pragma once

#include "FlarePushConstants.h"
#include "TextureSlotTable.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>

namespace orvo {

// One ghost of the lens flare: at `offset` along the axis from the sun through the screen centre
// (0 at the sun, 1 at the centre, beyond 1 mirrored to the far side), `size` on both axes.
struct FlareElement {
  float offset;
  float size;
  glm::vec4 color;
  int32_t textureSlot;
};

inline constexpr std::array<FlareElement, 8> kFlareGhosts{{
    {0.08f, 0.05f, {1.0f, 1.0f, 0.8f, 0.9f}, slotIndex(TextureSlot::FlareGhost)},
    {0.35f, 0.6f, {1.0f, 0.3f, 0.2f, 0.1f}, slotIndex(TextureSlot::FlareGhost)},
    {0.55f, 0.15f, {0.2f, 0.6f, 1.0f, 0.12f}, slotIndex(TextureSlot::FlareGhost)},
    {0.85f, 0.4f, {0.2f, 0.8f, 0.5f, 0.15f}, slotIndex(TextureSlot::FlareHalo)},
    {1.15f, 0.2f, {0.6f, 0.2f, 1.0f, 0.1f}, slotIndex(TextureSlot::FlareGhost)},
    {1.4f, 0.1f, {1.0f, 0.8f, 0.4f, 0.25f}, slotIndex(TextureSlot::FlareHalo)},
    {1.5f, 1.5f, {0.8f, 0.8f, 0.8f, 0.35f}, slotIndex(TextureSlot::FlareHaloRgb)},
    {2.1f, 0.8f, {0.1f, 0.4f, 0.8f, 0.08f}, slotIndex(TextureSlot::FlareGhost)},
}};

// The texture slot of the glow around the sun.
inline constexpr int32_t kSunGlowSlot = slotIndex(TextureSlot::SunGlow);

// How strongly the flare should show for the sun at clip-space position `clip`, given the samples
// its occlusion query counted: 0 when none were counted, behind the camera or outside the depth
// range; full in the middle of the screen, fading smoothly to 0 from 0.7 to 1.0 of the way to the
// edge.
float sunVisibilityTarget(uint64_t sampleCount, const glm::vec4& clip);

// One frame's step of the visibility towards its target: 10 % new, 90 % old.
float smoothSunVisibility(float visibility, float target);

// The three glows at the sun, then the eight ghosts, for the sun at `ndc` with `visibility`, on a
// picture `aspect` times as wide as high. Sizes are in device coordinates of the picture's height,
// so every sprite is square on screen and no pixel of its quad lies outside its round picture's
// square.
std::array<FlarePushConstants, 11> flareSprites(glm::vec2 ndc, float visibility, float aspect);

} // namespace orvo
