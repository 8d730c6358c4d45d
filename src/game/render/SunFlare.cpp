/*
 * Works out how strongly the sun's flare shows and lays out its sprites. A target from the
 * occlusion count and screen position is approached step by step, and the smoothed value scales
 * the alpha of every sprite.
 */
#include "SunFlare.h"

#include <algorithm>
#include <cmath>

namespace orvo {

float sunVisibilityTarget(uint64_t sampleCount, const glm::vec4& clip) {
  // Rejecting w at or below 0 also keeps the divide below valid.
  if (sampleCount == 0 || clip.w <= 0.0f)
    return 0.0f;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  if (ndc.z <= 0.0f || ndc.z >= 1.0f)
    return 0.0f;
  // The larger axis decides, so the fade follows the screen's border: at 0.85 edge is 0.5 and the
  // result 0.5.
  const float edge = std::clamp((std::max(std::abs(ndc.x), std::abs(ndc.y)) - 0.7f) / 0.3f, 0.0f, 1.0f);
  return 1.0f - edge * edge * (3.0f - 2.0f * edge);
}

float smoothSunVisibility(float visibility, float target) {
  return target * 0.1f + visibility * 0.9f;
}

std::array<FlarePushConstants, 11> flareSprites(glm::vec2 ndc, float visibility, float aspect) {
  const auto square = [aspect](float size) { return glm::vec2(size / aspect, size); };
  std::array<FlarePushConstants, 11> sprites{{
      {{1.0f, 0.6f, 0.2f, 0.3f * visibility}, ndc, square(1.2f), kSunGlowSlot},
      {{1.0f, 0.8f, 0.5f, 0.8f * visibility}, ndc, square(0.5f), kSunGlowSlot},
      {{1.0f, 1.0f, 1.0f, visibility}, ndc, square(0.15f), kSunGlowSlot},
  }};
  for (size_t i = 0; i < kFlareGhosts.size(); ++i) {
    const FlareElement& ghost = kFlareGhosts[i];
    // Slots 0 to 2 hold the glows. An offset of 1.5 places the ghost at -0.5 times ndc.
    sprites[3 + i] = {{ghost.color.r, ghost.color.g, ghost.color.b, ghost.color.a * visibility},
                      ndc * (1.0f - ghost.offset),
                      square(ghost.size),
                      ghost.textureSlot};
  }
  return sprites;
}

} // namespace orvo
