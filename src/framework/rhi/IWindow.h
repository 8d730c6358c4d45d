#pragma once

#include <vulkan/vulkan_core.h>

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace orvo::rhi {

// What the render hardware interface needs from a window.
class IWindow {
public:
  virtual ~IWindow() = default;
  virtual std::pair<int32_t, int32_t> framebufferSize() const = 0;
  virtual std::expected<void, std::string> createSurface(const VkInstance& instance, VkSurfaceKHR* surface) = 0;
  virtual std::expected<std::vector<const char*>, std::string> requiredInstanceExtensions() const = 0;
};

} // namespace orvo::rhi
