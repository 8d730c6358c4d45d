#include "framework/Application.h"

#include "OffscreenApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace orvo {
namespace {

// Counts the frames, notes which swapchain each one drew to, and ends the loop after a dozen.
class SwapchainWatch : public ILayer {
public:
  static constexpr int kFrames = 12;

  void onEvent(const SDL_Event&) override {}
  void onUpdate(float) override {
    ++frames;
    swapchains.insert(&Application::get()->getContext()->getSwapchain());
    if (frames == kFrames)
      test::pushQuit();
  }
  void onRender(FrameContext&) override {}
  void onImGui() override {}

  int frames = 0;
  std::set<const rhi::Swapchain*> swapchains;
};

// Which call the test layer answers with VK_ERROR_OUT_OF_DATE_KHR: the fourth present (the window
// changed while the frame was drawn) or the fourth acquire (it changed between two frames).
class OutOfDateSwapchain : public ::testing::TestWithParam<const char*> {};

TEST_P(OutOfDateSwapchain, IsReplacedAndTheFramesGoOn) {
  ASSERT_EQ(::setenv(GetParam(), "4", 1), 0);
  Application application(test::offscreenSpec());
  application.setScene(std::make_unique<Scene>(application.getContext()));
  auto& watch = application.pushLayer<SwapchainWatch>();
  application.run();
  EXPECT_GE(watch.frames, SwapchainWatch::kFrames) << "the loop stopped early";
  // The one it started with, and the one that replaced it when the surface reported it out of date.
  EXPECT_EQ(watch.swapchains.size(), 2u) << "the test layer made no report, or the game kept the old swapchain";
}

INSTANTIATE_TEST_SUITE_P(Calls, OutOfDateSwapchain,
                         ::testing::Values("ORVO_OUT_OF_DATE_PRESENT", "ORVO_OUT_OF_DATE_ACQUIRE"),
                         [](const auto& call) { return std::string(call.param).substr(17); });

} // namespace
} // namespace orvo
