#pragma once

#include <vulkan/vulkan_core.h>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace orvo::rhi {

// B8G8R8A8_UNORM with sRGB non-linear colour space when offered, else the first format.
std::expected<VkSurfaceFormatKHR, std::string> chooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats);

// Mailbox when offered, else the first listed mode.
std::expected<VkPresentModeKHR, std::string> choosePresentMode(const std::vector<VkPresentModeKHR>& modes);

// The window's pixel size clamped, per axis, into the surface's extent range.
VkExtent2D clampExtent(int32_t width, int32_t height, const VkSurfaceCapabilitiesKHR& capabilities);

// Two images, within what the surface allows (a maximum of 0 means no limit).
uint32_t chooseImageCount(const VkSurfaceCapabilitiesKHR& capabilities);

} // namespace orvo::rhi
