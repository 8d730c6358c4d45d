#pragma once

#include "Device.h"
#include "Error.h"
#include "IWindow.h"
#include "ImageState.h"

#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace orvo::rhi {

// The window's swapchain: images, their views and the tracked layout of each image.
class Swapchain {
public:
  static std::expected<std::unique_ptr<Swapchain>, Error>
  create(std::shared_ptr<Device> device, std::shared_ptr<IWindow> window, VkSurfaceKHR surface, const Swapchain* old);
  ~Swapchain();
  Swapchain(const Swapchain&) = delete;
  Swapchain& operator=(const Swapchain&) = delete;

  VkFormat getFormat() const { return format; }
  VkExtent2D getExtent() const { return extent; }
  // Width over height of the pictures.
  float getAspectRatio() const { return static_cast<float>(extent.width) / static_cast<float>(extent.height); }
  uint32_t getImageCount() const { return imageCount; }
  VkSwapchainKHR getHandle() const { return handle; }
  VkImage getImage(uint32_t i) const { return images.at(i); }
  VkImageView getImageView(uint32_t i) const { return imageViews.at(i); }

  // The barrier from image i's tracked state to `next`; `next` becomes the tracked state.
  VkImageMemoryBarrier2 transitionImage(uint32_t imageIndex, const ImageState& next,
                                        Contents contents = Contents::Keep);

private:
  Swapchain(std::shared_ptr<Device> device, std::shared_ptr<IWindow> window);

  VkFormat format = VK_FORMAT_UNDEFINED;
  VkExtent2D extent{};
  std::vector<VkImageView> imageViews;
  std::vector<VkImage> images;
  std::vector<ImageState> imageStates;
  VkSwapchainKHR handle = VK_NULL_HANDLE;
  uint32_t imageCount = 2;
  std::shared_ptr<IWindow> window;
  std::shared_ptr<Device> device;
};

} // namespace orvo::rhi
