#include "GpuTestContext.h"

#include "framework/DeviceExtensions.h"
#include "framework/wsi/SDLWindow.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace orvo::test {

GpuTestContext::GpuTestContext() {
  // Only fills in what the caller left unset, so a real display can still be chosen explicitly.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIO_DRIVER", "dummy", 0);
  window = std::make_shared<wsi::SDLWindow>(wsi::WindowInfo{.width = 64, .height = 64, .title = "orvo-gpu-test"});
  // The program's own extensions, so the same GPU is chosen as in the game.
  vulkan = std::make_unique<rhi::VulkanContext>(
      rhi::VulkanContextInfo{.window = window, .configureExtensions = requestDeviceExtensions});
}

GpuTestContext::~GpuTestContext() {
  vulkan->getDevice()->waitIdle();
  vulkan.reset();
  window.reset();
}

GpuTestContext& GpuTestContext::get() {
  static GpuTestContext instance;
  return instance;
}

std::shared_ptr<rhi::Device> testDevice() {
  return GpuTestContext::get().device();
}

void logToStderr() {
  if (auto existing = spdlog::get("stderr")) {
    spdlog::set_default_logger(existing);
    return;
  }
  spdlog::set_default_logger(spdlog::stderr_color_mt("stderr"));
}

} // namespace orvo::test
