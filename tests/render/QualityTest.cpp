// The graphics settings: which one Auto picks for a device, what each draws, and how the render
// scale follows the GPU time.
#include "game/render/DynamicResolution.h"
#include "game/render/QualityProfile.h"
#include "game/render/ShadowMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvo {
namespace {

TEST(GraphicsQuality, AutoDrawsTheFullPictureOnAGraphicsProcessorAndLessOnTheCpu) {
  const struct {
    GraphicsQuality asked;
    VkPhysicalDeviceType device;
    GraphicsQuality chosen;
  } rows[] = {
      {GraphicsQuality::Auto, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, GraphicsQuality::Full},
      {GraphicsQuality::Auto, VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, GraphicsQuality::Full},
      {GraphicsQuality::Auto, VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU, GraphicsQuality::Full},
      {GraphicsQuality::Auto, VK_PHYSICAL_DEVICE_TYPE_CPU, GraphicsQuality::Low},
      {GraphicsQuality::Auto, VK_PHYSICAL_DEVICE_TYPE_OTHER, GraphicsQuality::Low},
      // A setting asked for is taken on any device.
      {GraphicsQuality::Full, VK_PHYSICAL_DEVICE_TYPE_CPU, GraphicsQuality::Full},
      {GraphicsQuality::Medium, VK_PHYSICAL_DEVICE_TYPE_CPU, GraphicsQuality::Medium},
      {GraphicsQuality::Low, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, GraphicsQuality::Low},
  };
  for (const auto& row : rows) {
    const QualityChoice choice = chooseQuality(row.asked, row.device);
    EXPECT_EQ(choice.quality, row.chosen) << qualityName(row.asked) << " on device type " << row.device;
    EXPECT_FALSE(choice.reason.empty());
  }
  EXPECT_NE(chooseQuality(GraphicsQuality::Auto, VK_PHYSICAL_DEVICE_TYPE_CPU).reason.find("CPU"), std::string::npos);
}

TEST(GraphicsQuality, NamesReadBackAndFullIsTheDesignedPicture) {
  for (const GraphicsQuality quality : kGraphicsQualities)
    EXPECT_EQ(parseQuality(qualityName(quality)), quality);
  EXPECT_FALSE(parseQuality("high"));

  const QualityProfile full = qualityProfile(GraphicsQuality::Full);
  EXPECT_FALSE(full.dynamicResolution);
  EXPECT_EQ(full.shadowResolution, ShadowMap::kFullResolution);
  EXPECT_EQ(full.terrainEdgePixels, 0) << "the terrain shaders' own detail";
  EXPECT_TRUE(full.anisotropicScenery);
  EXPECT_EQ(full.shadowCascades, kCascadeCount);
  for (const GraphicsQuality lower : {GraphicsQuality::Low, GraphicsQuality::Medium}) {
    const QualityProfile profile = qualityProfile(lower);
    EXPECT_TRUE(profile.dynamicResolution);
    EXPECT_LE(profile.shadowResolution, full.shadowResolution);
    EXPECT_GT(profile.terrainEdgePixels, 24) << "coarser than the shaders' own 24 pixels";
    EXPECT_FALSE(profile.anisotropicScenery);
    EXPECT_GE(profile.shadowCascades, 3u) << "the shadows reach 300 m at least";
  }
}

// A simulated device: a fixed cost plus a cost per pixel, the pixels going with the square of the scale.
double gpuTime(float scale, double fixed, double fullPixels) {
  return fixed + fullPixels * scale * scale;
}

constexpr double k720p = 1280.0 * 720.0;

// Under a steady load the scale comes to rest, where the time is on target or the scale at a bound,
// and each change comes after a whole window off target: one small step near the target, a few
// at once only while the time is far from it.
TEST(DynamicResolution, SettlesUnderASteadyLoadAndStepsSmallNearTheTarget) {
  constexpr double target = 22.0;
  const struct {
    const char* load;
    double fixed, fullPixels;
    float settled; // -1: anywhere the time is within the band
  } rows[] = {
      {"light: climbs to the whole window and stays", 5.0, 10.0, 1.0f},
      {"heavy: stays at the lowest", 20.0, 60.0, 0.5f},
      {"half fixed, half pixels", 8.0, 20.0, -1.0f},
      {"mostly pixels", 2.0, 40.0, -1.0f},
      {"a fixed cost near the target", 18.0, 10.0, -1.0f},
  };
  for (const auto& row : rows) {
    DynamicResolution controller(target, k720p);
    std::vector<float> scales;
    for (int frame = 0; frame < 3000; ++frame)
      scales.push_back(controller.update(gpuTime(controller.getScale(), row.fixed, row.fullPixels)));
    const float last = scales.back();
    for (size_t frame = 1500; frame < scales.size(); ++frame)
      ASSERT_EQ(scales[frame], last) << row.load << ": still moving at frame " << frame;
    if (row.settled >= 0.0f) {
      EXPECT_FLOAT_EQ(last, row.settled) << row.load;
    } else {
      const double time = gpuTime(last, row.fixed, row.fullPixels);
      EXPECT_LE(time, target) << row.load << " at " << last;
      EXPECT_GE(time, target * DynamicResolution::kSettleShare) << row.load << " at " << last;
    }
    int sinceChange = DynamicResolution::kWindowFrames;
    for (size_t frame = 1; frame < scales.size(); ++frame) {
      ++sinceChange;
      if (scales[frame] == scales[frame - 1])
        continue;
      const double before = gpuTime(scales[frame - 1], row.fixed, row.fullPixels);
      const bool far = before > target * DynamicResolution::kFarShare || before < target / DynamicResolution::kFarShare;
      const float step = std::abs(scales[frame] - scales[frame - 1]);
      if (far)
        EXPECT_LE(step, DynamicResolution::kFarSteps * DynamicResolution::kStep + 1e-4f) << row.load;
      else
        EXPECT_LE(step, DynamicResolution::kStep + 1e-4f) << row.load << ": a large step near the target";
      EXPECT_GE(sinceChange, DynamicResolution::kWindowFrames) << row.load << ": changed again too soon";
      sinceChange = 0;
    }
  }
}

// From a cold start on the CPU renderer (a fixed cost and about 25 ns a pixel): whatever the window,
// the first frame costs no more than a 640 x 360 picture, the scale settles within a few seconds at
// 30 frames a second, and a large window at its lowest draws no more pixels than a small one.
TEST(DynamicResolution, AColdStartIsAffordableAtOnceAndSettlesWithinSeconds) {
  constexpr double target = 14.0;
  constexpr double nanosecondsPerPixel = 25e-6;
  const struct {
    double width, height;
    double fixed;
  } rows[] = {{1280, 720, 4.0}, {1920, 1080, 4.0}, {2560, 1440, 4.0}, {1920, 1080, 1.0}, {800, 600, 2.0}};
  for (const auto& row : rows) {
    const double pixels = row.width * row.height;
    DynamicResolution controller(target, pixels);
    const float first = controller.getScale();
    EXPECT_LE(pixels * first * first, DynamicResolution::kLowestPixels + 1.0) << row.width << "x" << row.height;
    std::vector<float> scales;
    for (int frame = 0; frame < 3000; ++frame)
      scales.push_back(controller.update(gpuTime(controller.getScale(), row.fixed, pixels * nanosecondsPerPixel)));
    const float settled = scales.back();
    // Four seconds at 30 frames a second.
    for (size_t frame = 120; frame < scales.size(); ++frame)
      ASSERT_EQ(scales[frame], settled) << row.width << "x" << row.height << ": still moving at frame " << frame;
    const double time = gpuTime(settled, row.fixed, pixels * nanosecondsPerPixel);
    EXPECT_TRUE(settled == 1.0f || settled == controller.getLowestScale() ||
                (time <= target && time >= target * DynamicResolution::kSettleShare))
        << row.width << "x" << row.height << " at " << settled << ": " << time << " ms";
  }
}

TEST(DynamicResolution, OneSlowFrameChangesNothingAndAChangedLoadIsFollowed) {
  DynamicResolution controller(22.0, k720p, 0.75f);
  // A hitch among steady frames on target.
  for (int frame = 0; frame < 300; ++frame)
    controller.update(frame == 100 ? 500.0 : 18.0);
  EXPECT_FLOAT_EQ(controller.getScale(), 0.75f);

  // The load goes up by a quarter: the scale walks down one step a window and holds at the bottom.
  std::vector<float> scales;
  for (int frame = 0; frame < 400; ++frame)
    scales.push_back(controller.update(27.0));
  EXPECT_FLOAT_EQ(scales[DynamicResolution::kWindowFrames - 2], 0.75f) << "not before a whole window";
  EXPECT_FLOAT_EQ(scales[DynamicResolution::kWindowFrames], 0.70f);
  EXPECT_FLOAT_EQ(scales.back(), controller.getLowestScale());
  EXPECT_FLOAT_EQ(controller.getLowestScale(), 0.5f) << "640 x 360 of 1280 x 720";
  // It comes back up once the load is gone, never past the whole window.
  for (int frame = 0; frame < 1000; ++frame)
    controller.update(5.0);
  EXPECT_FLOAT_EQ(controller.getScale(), DynamicResolution::kHighestScale);

  // A larger window lowers the floor; a smaller one raises it and the scale with it.
  controller.setWindowPixels(1920.0 * 1080.0);
  EXPECT_NEAR(controller.getLowestScale(), 1.0f / 3.0f, 1e-4f);
  controller.setWindowPixels(640.0 * 360.0);
  EXPECT_FLOAT_EQ(controller.getScale(), 1.0f);

  controller.setWindowPixels(k720p);
  controller.hold(0.6f);
  for (int frame = 0; frame < 100; ++frame)
    EXPECT_FLOAT_EQ(controller.update(frame % 2 == 0 ? 5.0 : 100.0), 0.6f);
}

} // namespace
} // namespace orvo
