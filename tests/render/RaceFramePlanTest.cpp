#include "game/render/RaceFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace orvo {
namespace {

// On the CPU renderer every barrier inside the frame leaves the rasterisers idle: the race's frame
// has one between the shadow cascades and the main pass, one more where the picture is scaled up,
// and none per cascade or for the flare, which draws inside the main pass.
TEST(RaceFramePlan, TheFrameWaitsOnlyWhereAPassReadsWhatTheOneBeforeDrew) {
  const struct {
    GraphicsQuality quality;
    std::vector<std::string> passes;
    size_t barriersInsideTheFrame;
  } rows[] = {{GraphicsQuality::Full, {"shadow", "main"}, 1},
              {GraphicsQuality::Medium, {"shadow", "main", "upscale"}, 2},
              {GraphicsQuality::Low, {"shadow", "main", "upscale"}, 2}};
  for (const auto& row : rows) {
    const std::vector<rhi::PassPlan> passes = raceFramePlan(qualityProfile(row.quality));
    std::vector<std::string> names;
    for (const rhi::PassPlan& pass : passes)
      names.push_back(pass.name);
    EXPECT_EQ(names, row.passes) << qualityName(row.quality);

    const std::vector<rhi::BarrierPlan> barriers = rhi::planBarriers(passes);
    ASSERT_FALSE(barriers.empty());
    EXPECT_EQ(barriers.front().beforePass, 0u) << "the frame's images start together";
    EXPECT_EQ(barriers.size() - 1, row.barriersInsideTheFrame) << qualityName(row.quality);
    // Every image the passes use is moved into its state before its first use.
    for (uint32_t image = 0; image < kRaceImageCount; ++image) {
      const auto firstUse = std::ranges::find_if(passes, [image](const rhi::PassPlan& pass) {
        return std::ranges::any_of(pass.images, [image](const rhi::PassImage& use) { return use.image == image; });
      });
      if (firstUse == passes.end())
        continue;
      const size_t pass = static_cast<size_t>(firstUse - passes.begin());
      EXPECT_TRUE(std::ranges::any_of(barriers,
                                      [&](const rhi::BarrierPlan& barrier) {
                                        return barrier.beforePass <= pass &&
                                               std::ranges::any_of(barrier.transitions, [image](const auto& move) {
                                                 return move.image == image;
                                               });
                                      }))
          << "image " << image << " at " << qualityName(row.quality);
    }
  }
}

// Below full the far cascades are drawn every second or fourth frame, taking turns, and a frame that
// keeps some of them keeps the shadow map's contents.
TEST(RaceFramePlan, FarCascadesTakeTurnsAndAFrameThatKeepsOneKeepsTheMap) {
  const CascadeIntervals intervals = qualityProfile(GraphicsQuality::Low).cascadeIntervals;
  EXPECT_EQ(qualityProfile(GraphicsQuality::Full).cascadeIntervals, kEveryFrame);
  std::array<int, kCascadeCount> drawn{};
  for (uint64_t frame = 0; frame < 8; ++frame) {
    for (uint32_t cascade = 0; cascade < kCascadeCount; ++cascade)
      drawn[cascade] += cascadeDueAt(frame, cascade, intervals[cascade]);
    EXPECT_FALSE(cascadeDueAt(frame, 2, intervals[2]) && cascadeDueAt(frame, 3, intervals[3]))
        << "the two far cascades in one frame, " << frame;
  }
  EXPECT_EQ(drawn, (std::array<int, kCascadeCount>{8, 4, 2, 2}));

  const auto shadowUse = [](bool everyCascadeDrawn) {
    return raceFramePlan(qualityProfile(GraphicsQuality::Low), everyCascadeDrawn).front().images.front();
  };
  EXPECT_TRUE(shadowUse(true).discard);
  EXPECT_FALSE(shadowUse(false).discard) << "the layers not drawn this frame are read as they were";
}

} // namespace
} // namespace orvo
