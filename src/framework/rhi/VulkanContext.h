#pragma once

#include "Device.h"
#include "Error.h"
#include "Extensions.h"
#include "FrameContext.h"
#include "FrameSync.h"
#include "IWindow.h"
#include "PendingSubmission.h"
#include "Swapchain.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace orvo::rhi {

struct VulkanContextInfo {
  std::shared_ptr<IWindow> window;
  std::function<void(Extensions&)> configureExtensions;
};

// The single way to the GPU: instance, surface, chosen GPU, device, swapchain, frame cycle and a
// command pool for one-off work.
class VulkanContext {
public:
  // Throws Failure when the machine lacks what the game needs (a window surface, a GPU that
  // qualifies, a device, a swapchain).
  explicit VulkanContext(const VulkanContextInfo& info);
  ~VulkanContext();
  VulkanContext(const VulkanContext&) = delete;
  VulkanContext& operator=(const VulkanContext&) = delete;

  std::shared_ptr<Device> getDevice() const { return device; }
  VkInstance getInstance() const { return instance; }
  VkPhysicalDevice getPhysicalDevice() const { return physicalDevice; }
  VkSurfaceKHR getSurface() const { return surface; }
  VkCommandPool getCommandPool() const { return commandPool; }
  Swapchain& getSwapchain() { return *swapchain; }
  const Extensions& getExtensions() const { return extensions; }

  // Records one-off commands and returns once the GPU has run them. Both submissions throw Failure
  // when the work cannot be submitted or waited for.
  void immediateSubmit(const std::function<void(const vk::CommandBuffer&)>& record);
  // Records one-off commands and submits them without waiting: the host goes on while the queue
  // runs them, until the result is waited for or let go.
  [[nodiscard]] PendingSubmission submit(const std::function<void(const vk::CommandBuffer&)>& record);

  // An error when the last frame's fence cannot be waited for (a lost device).
  std::expected<FrameContext, Error> beginFrame();
  void endFrame(const FrameContext& frame);
  // Throws Failure when no new swapchain can be made.
  void recreateSwapchain();

private:
  void createInstance();
  void chooseGpu();

  // Members are released in reverse order: declared first, the loader goes last, after every
  // member that calls through it.
  std::unique_ptr<vk::detail::DynamicLoader> loader;
  std::unique_ptr<FrameSync> frameSync;
  VkCommandPool commandPool = VK_NULL_HANDLE;
  std::unique_ptr<Swapchain> swapchain;
  std::shared_ptr<Device> device;
  VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
  VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
  Extensions extensions;
  VkSurfaceKHR surface = VK_NULL_HANDLE;
  VkInstance instance = VK_NULL_HANDLE;
  // Destroys the instance once neither the context nor the device needs it.
  std::shared_ptr<const void> instanceOwner;
  std::shared_ptr<IWindow> window;
};

// The GPU name in its vendor's colour, for log lines.
std::string coloredGpuName(const VkPhysicalDeviceProperties& properties);

} // namespace orvo::rhi
