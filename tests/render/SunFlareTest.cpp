/*
 * Checks the sun flare's arithmetic on plain numbers. A sample count and a clip position give a
 * target visibility, and the smoothing moves the current value towards such a target frame by
 * frame. A visibility then scales the alpha of sprites laid along the line from the sun through
 * the picture's centre.
 */
#include "game/render/SunFlare.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(SunVisibility, FullInTheMiddleFadingTowardsTheEdgeAndNoneWhenHidden) {
  // The fade is a smoothstep from 0.7 to 1 over the larger of |x| and |y| after the division by w.
  // For x = 1.8 and w = 2 that is 0.9, so t = 2/3 and 1 - 4/9 * 5/3 = 0.259 remains.
  const struct {
    const char* where;
    uint64_t samples;
    glm::vec4 clip;
    float expected;
  } rows[] = {
      {"centre", 100, {0.0f, 0.0f, 0.5f, 1.0f}, 1.0f},
      {"0.7 of the way out", 100, {0.7f, 0.0f, 0.5f, 1.0f}, 1.0f},
      {"halfway through the fade", 100, {0.0f, -0.85f, 0.5f, 1.0f}, 0.5f},
      {"0.9 of the way out, w = 2", 100, {1.8f, 0.2f, 1.0f, 2.0f}, 1.0f - (4.0f / 9.0f) * (3.0f - 4.0f / 3.0f)},
      {"at the edge", 100, {1.0f, 0.0f, 0.5f, 1.0f}, 0.0f},
      {"off screen", 100, {0.0f, 1.6f, 0.5f, 1.0f}, 0.0f},
      {"behind the camera", 100, {0.0f, 0.0f, -0.5f, -1.0f}, 0.0f},
      {"beyond the far plane", 100, {0.0f, 0.0f, 1.5f, 1.0f}, 0.0f},
      {"hidden: no samples", 0, {0.0f, 0.0f, 0.5f, 1.0f}, 0.0f},
  };
  for (const auto& row : rows)
    EXPECT_NEAR(sunVisibilityTarget(row.samples, row.clip), row.expected, 1e-5f) << row.where;
}

TEST(SunVisibility, FromFullItFallsBelowTheFlareThresholdOnThe66thFrame) {
  float visibility = 1.0f;
  int frame = 0;
  // A frame covers a tenth of the remaining way, so 0.9^n is left after n frames: 0.00106 after 65
  // and 0.00096 after 66.
  while (visibility > 0.001f) {
    visibility = smoothSunVisibility(visibility, 0.0f);
    ++frame;
  }
  EXPECT_EQ(frame, 66);
  EXPECT_FLOAT_EQ(smoothSunVisibility(0.0f, 1.0f), 0.1f);
}

TEST(LensFlare, ThreeGlowsAtTheSunThenEightGhostsAlongTheAxis) {
  const glm::vec2 sun{0.4f, -0.2f};
  // On a picture twice as wide as high every sprite is half as wide in device coordinates.
  const auto sprites = flareSprites(sun, 0.5f, 2.0f);
  // These alphas already carry the visibility of 0.5; at full visibility they would be 0.3, 0.8
  // and 1.
  const struct {
    glm::vec4 color;
    glm::vec2 size;
  } glows[] = {{{1.0f, 0.6f, 0.2f, 0.15f}, {0.6f, 1.2f}},
               {{1.0f, 0.8f, 0.5f, 0.4f}, {0.25f, 0.5f}},
               {{1.0f, 1.0f, 1.0f, 0.5f}, {0.075f, 0.15f}}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sprites[i].position, sun);
    EXPECT_EQ(sprites[i].color, glows[i].color) << i;
    EXPECT_EQ(sprites[i].size, glows[i].size);
    EXPECT_EQ(sprites[i].textureSlot, 14);
  }
  // The ghost at t = 0.85, the one mirrored through the centre at t = 1.5 and the last one.
  const auto near = [](glm::vec2 a, glm::vec2 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec2(1e-6f))); };
  // The ghosts start at index 3 and sit at sun * (1 - t), so the last one's factor of -1.1 means t
  // = 2.1. The positions are compared with a tolerance because 1 - t rounds.
  EXPECT_TRUE(near(sprites[6].position, sun * 0.15f));
  EXPECT_EQ(sprites[6].textureSlot, 15);
  EXPECT_TRUE(near(sprites[9].position, sun * -0.5f));
  EXPECT_EQ(sprites[9].size, glm::vec2(0.75f, 1.5f));
  EXPECT_EQ(sprites[9].color, glm::vec4(0.8f, 0.8f, 0.8f, 0.175f));
  EXPECT_EQ(sprites[9].textureSlot, 17);
  EXPECT_TRUE(near(sprites[10].position, sun * -1.1f));
  EXPECT_EQ(sprites[10].color.a, 0.08f * 0.5f);
}

} // namespace
} // namespace orvo
