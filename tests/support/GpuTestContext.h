#pragma once

#include "framework/rhi/Device.h"
#include "framework/rhi/VulkanContext.h"

#include <functional>
#include <memory>

namespace orvo::test {

// One offscreen SDL window and one real Vulkan context for the whole test process, created on first
// use and released at process exit. Sets SDL_VIDEODRIVER=offscreen and SDL_AUDIO_DRIVER=dummy when
// they are not set, so GPU tests run without a display.
class GpuTestContext {
public:
  static GpuTestContext& get();

  rhi::VulkanContext& context() { return *vulkan; }
  std::shared_ptr<rhi::Device> device() const { return vulkan->getDevice(); }
  // Records one-off commands and waits until the GPU has run them.
  void immediateSubmit(const std::function<void(const vk::CommandBuffer&)>& record) { vulkan->immediateSubmit(record); }

  GpuTestContext(const GpuTestContext&) = delete;
  GpuTestContext& operator=(const GpuTestContext&) = delete;
  ~GpuTestContext();

private:
  GpuTestContext();

  std::shared_ptr<rhi::IWindow> window;
  std::unique_ptr<rhi::VulkanContext> vulkan;
};

// Shorthand for GpuTestContext::get().device().
std::shared_ptr<rhi::Device> testDevice();

// Points spdlog's default logger at stderr, where EXPECT_DEATH reads the fatal message. Safe to
// call more than once.
void logToStderr();

} // namespace orvo::test
