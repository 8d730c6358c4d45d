#include "GpuTestContext.h"

#include "framework/ApplicationSpec.h"
#include "framework/DeviceExtensions.h"
#include "framework/wsi/SDLWindow.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace orvo::test {

namespace {

ApplicationSpec testSpec() {
  ApplicationSpec spec;
  spec.width = 64;
  spec.height = 64;
  spec.title = "orvo-gpu-test";
  // The program's own extensions, so the same GPU is chosen as in the game.
  spec.configureExtensions = requestDeviceExtensions;
  return spec;
}

} // namespace

GpuTestContext::GpuTestContext() {
  // Only fills in what the caller left unset, so a real display can still be chosen explicitly.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIO_DRIVER", "dummy", 0);
  const ApplicationSpec spec = testSpec();
  window = std::make_shared<wsi::SDLWindow>(spec);
  vulkan = std::make_unique<rhi::VulkanContext>(
      rhi::VulkanContextInfo{.window = window, .configureExtensions = spec.configureExtensions});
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
