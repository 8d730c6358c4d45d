// The loop's answer to what the window system does: minimise and restore, and a new window size,
// with real SDL events in the real application loop on lavapipe.
#include "ScriptedLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace orvo {
namespace {

using test::ScriptedLayer;

std::atomic<uint64_t> restoredAt{0};

// Restores the window from SDL's timer thread, as the window system would while the loop waits.
uint32_t restoreWindow(void*, SDL_TimerID, uint32_t) {
  restoredAt = SDL_GetTicksNS();
  test::push(test::windowEvent(SDL_EVENT_WINDOW_RESTORED));
  return 0;
}

// The window stays minimised for longer than the largest frame time; no frame after the restore
// may be charged with that time.
TEST(WindowEvents, TheFramesAfterARestoreCountOnlyFromTheRestore) {
  Application application(test::offscreenSpec());
  application.setScene(std::make_unique<Scene>(application.getContext()));
  application.pushLayer<ScriptedLayer>();
  uint64_t secondUpdateAfterRestore = 0;
  ScriptedLayer::script = [&](int frame) {
    if (frame == 2) {
      test::push(test::windowEvent(SDL_EVENT_WINDOW_MINIMIZED));
      SDL_AddTimer(400, restoreWindow, nullptr);
    }
    if (frame == 4) {
      secondUpdateAfterRestore = SDL_GetTicksNS();
      test::pushQuit();
    }
  };
  application.run();

  ASSERT_EQ(ScriptedLayer::deltas.size(), 5u);
  ASSERT_NE(restoredAt.load(), 0u) << "the loop resumed without the restore";
  // Together the two frames after the restore cover no more time than has passed since it (the
  // restore's own frame takes some: the swapchain is made again), each at least the 1 ms floor.
  const auto sinceRestore = static_cast<float>(static_cast<double>(secondUpdateAfterRestore - restoredAt) / 1e9);
  EXPECT_LE(ScriptedLayer::deltas[2] + ScriptedLayer::deltas[3], sinceRestore + 0.002f + 1e-6f)
      << "a frame after the restore was charged with the time spent minimised";
}

// SDL changes the window's size (full screen does, and so can the window system); the swapchain
// follows the size in pixels, also where the surface leaves the size to the program (headless).
TEST(WindowEvents, TheSwapchainFollowsTheWindowsNewSize) {
  Application application(test::offscreenSpec());
  application.setScene(std::make_unique<Scene>(application.getContext()));
  application.pushLayer<ScriptedLayer>();
  const auto context = application.getContext();
  ASSERT_EQ(context->getSwapchain().getExtent().width, 640u);
  SDL_Window* window = application.getWindow()->getWindow();
  VkExtent2D lastExtent{};
  ScriptedLayer::script = [&](int frame) {
    if (frame == 1)
      SDL_SetWindowSize(window, 800, 450);
    if (frame == 2)
      test::push(test::windowEvent(SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED));
    if (frame == 4) {
      lastExtent = context->getSwapchain().getExtent();
      test::pushQuit();
    }
  };
  application.run();

  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  ASSERT_EQ(width, 800) << "the window did not take the new size";
  EXPECT_EQ(application.getWindow()->framebufferSize(), std::make_pair(800, 450));
  EXPECT_EQ(lastExtent.width, 800u);
  EXPECT_EQ(lastExtent.height, 450u);
}

} // namespace
} // namespace orvo
