/*
 * Builds a swapchain for a window's surface and tracks the state of its images. create queries the
 * surface, lets the SurfaceChoice functions decide, then makes the swapchain and one view per
 * image. Images, views and states sit in parallel vectors, so one image index serves all three.
 * transitionImage only describes a barrier and updates the tracked state; recording it is the
 * caller's part.
 */
#include "Swapchain.h"

#include "ResultName.h"
#include "SurfaceChoice.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace orvo::rhi {

Swapchain::Swapchain(std::shared_ptr<Device> dev, std::shared_ptr<IWindow> win)
    : window(std::move(win)), device(std::move(dev)) {}

std::expected<std::unique_ptr<Swapchain>, Error> Swapchain::create(std::shared_ptr<Device> device,
                                                                   std::shared_ptr<IWindow> window,
                                                                   VkSurfaceKHR surface, const Swapchain* old) {
  const vk::PhysicalDevice gpu(device->getPhysicalDevice());
  const vk::Device vkDevice(device->getHandle());

  std::vector<VkSurfaceFormatKHR> formats;
  for (const auto& f : gpu.getSurfaceFormatsKHR(surface))
    formats.push_back(f);
  const auto surfaceFormat = chooseSurfaceFormat(formats);
  if (!surfaceFormat)
    return std::unexpected(Error{"Swapchain", VK_SUCCESS, surfaceFormat.error()});

  std::vector<VkPresentModeKHR> modes;
  for (const auto& m : gpu.getSurfacePresentModesKHR(surface))
    modes.push_back(static_cast<VkPresentModeKHR>(m));
  const auto presentMode = choosePresentMode(modes);
  if (!presentMode)
    return std::unexpected(Error{"Swapchain", VK_SUCCESS, presentMode.error()});

  const VkSurfaceCapabilitiesKHR capabilities = gpu.getSurfaceCapabilitiesKHR(surface);
  const auto [width, height] = window->framebufferSize();

  // The constructor is private, so make_unique cannot be used. The object exists before any Vulkan
  // handle is made, so an error or exception further down destroys through it whatever was already
  // created.
  std::unique_ptr<Swapchain> swapchain(new Swapchain(device, window));
  swapchain->format = surfaceFormat->format;
  // The clamped size, not the window's, is what later passes draw into: a width of 5000 with a
  // maximum of 4096 gives 4096.
  swapchain->extent = clampExtent(width, height, capabilities);

  const VkSwapchainCreateInfoKHR createInfo{
      .sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR,
      .surface = surface,
      .minImageCount = chooseImageCount(capabilities),
      .imageFormat = surfaceFormat->format,
      .imageColorSpace = surfaceFormat->colorSpace,
      .imageExtent = swapchain->extent,
      .imageArrayLayers = 1,
      // A copy source where the surface allows it, so a frame can be read back (screenshots, tests).
      .imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                    (capabilities.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT),
      .imageSharingMode = VK_SHARING_MODE_EXCLUSIVE,
      .preTransform = capabilities.currentTransform,
      .compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR,
      .presentMode = *presentMode,
      .clipped = VK_TRUE,
      .oldSwapchain = old != nullptr ? old->handle : VK_NULL_HANDLE};
  // Passing the old handle retires that swapchain but does not destroy it; its owner still has to.
  swapchain->handle = vkDevice.createSwapchainKHR(vk::SwapchainCreateInfoKHR(createInfo));

  uint32_t count = 0;
  // The first call asks only for the count, the second fills the array. The driver may create more
  // images than minImageCount, so the count is read back rather than assumed.
  vkGetSwapchainImagesKHR(device->getHandle(), swapchain->handle, &count, nullptr);
  swapchain->images.resize(count);
  if (const VkResult result =
          vkGetSwapchainImagesKHR(device->getHandle(), swapchain->handle, &count, swapchain->images.data());
      result != VK_SUCCESS)
    return std::unexpected(Error{"Swapchain", result, resultName(result)});
  swapchain->imageCount = count;

  for (uint32_t i = 0; i < count; ++i) {
    swapchain->imageStates.push_back({});
    const vk::ImageViewCreateInfo viewInfo({}, swapchain->images[i], vk::ImageViewType::e2D,
                                           vk::Format(swapchain->format), {},
                                           {vk::ImageAspectFlagBits::eColor, 0, 1, 0, 1});
    swapchain->imageViews.push_back(vkDevice.createImageView(viewInfo));
    device->setDebugName(VK_OBJECT_TYPE_IMAGE, reinterpret_cast<uint64_t>(swapchain->images[i]),
                         fmt::format("SwapchainImage[{}]", i));
    device->setDebugName(VK_OBJECT_TYPE_IMAGE_VIEW, reinterpret_cast<uint64_t>(swapchain->imageViews[i]),
                         fmt::format("SwapchainImageView[{}]", i));
  }

  spdlog::debug("Created new Swapchain [w={}, h={}, imageCount={}, format={}]", swapchain->extent.width,
                swapchain->extent.height, count, vk::to_string(vk::Format(swapchain->format)));
  return swapchain;
}

Swapchain::~Swapchain() {
  // The views go before the swapchain whose images they refer to. The images belong to the
  // swapchain and are not destroyed one by one.
  for (VkImageView view : imageViews)
    vkDestroyImageView(device->getHandle(), view, nullptr);
  if (handle != VK_NULL_HANDLE)
    vkDestroySwapchainKHR(device->getHandle(), handle, nullptr);
}

VkImageMemoryBarrier2 Swapchain::transitionImage(uint32_t imageIndex, const ImageState& next, Contents contents) {
  // at() throws on a bad index, which also guards the unchecked images[imageIndex] below.
  auto& state = imageStates.at(imageIndex);
  // A copy, so that Discard changes only the barrier's old layout. An undefined old layout lets
  // the driver drop the image's contents.
  ImageState current = state;
  if (contents == Contents::Discard)
    current.layout = VK_IMAGE_LAYOUT_UNDEFINED;
  const VkImageMemoryBarrier2 barrier = colorBarrier(images[imageIndex], current, next);
  // The state advances when the barrier is built, not when the GPU runs it, so each returned
  // barrier must be recorded, in the order of the calls.
  state = next;
  return barrier;
}

} // namespace orvo::rhi
