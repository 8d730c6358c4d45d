/*
 * Brings up Vulkan for one window and runs its frames. The constructor works in order of
 * dependency, from loader, instance and surface to GPU, device, swapchain, frame sync and command
 * pool. Each frame then goes through beginFrame, the caller's recording and endFrame, which
 * submits, presents and waits for the queue to go idle. One-off work uses submit or
 * immediateSubmit with the same pool and queue. Either half of a frame may replace the swapchain
 * when it is out of date.
 */
#include "VulkanContext.h"

#include "DeviceFeatures.h"
#include "DeviceSelection.h"
#include "framework/FatalError.h"
#include "ResultName.h"
#include "ShaderCacheApart.h"

#include <fmt/color.h>
#include <fmt/ranges.h>
#include <spdlog/spdlog.h>

#include <algorithm>

// Defines the storage of Vulkan-Hpp's default dispatcher. It must appear in exactly one source
// file of the program, or linking fails.
VULKAN_HPP_DEFAULT_DISPATCH_LOADER_DYNAMIC_STORAGE

namespace orvo::rhi {

namespace {

template <class Available, class NameOf>
std::vector<std::string> missingNames(const std::vector<const char*>& wanted, const Available& available,
                                      NameOf nameOf) {
  std::vector<std::string> missing;
  for (const char* name : wanted) {
    // The string_view makes == compare characters; two plain char pointers would compare
    // addresses. The result keeps the order of wanted.
    if (std::ranges::none_of(available, [&](const auto& entry) { return std::string_view(nameOf(entry)) == name; }))
      missing.emplace_back(name);
  }
  return missing;
}

// The context cannot be made, or its one-off work not done; the caller decides what that means.
[[noreturn]] void failContext(std::string what, VkResult result, std::string message) {
  throw Failure({.what = std::move(what), .result = result, .message = std::move(message)});
}

// A creator's error, thrown from the constructor with the step that failed before its sentence.
[[noreturn]] void failContext(Error error, std::string_view step) {
  // Only the sentence gains a prefix; the error's result code stays as the creator set it.
  error.message = fmt::format("{}: {}", step, errorText(error.message));
  throw Failure(std::move(error));
}

} // namespace

// The colour depends on vendorID alone, and an id not listed gets the bare name without colour
// codes.
std::string coloredGpuName(const VkPhysicalDeviceProperties& properties) {
  const std::string_view name = properties.deviceName;
  switch (properties.vendorID) {
  case 0x1002:
    return fmt::format(fmt::fg(fmt::color::red), "{}", name);
  case 0x106B:
    return fmt::format(fmt::fg(fmt::color::antique_white), "{}", name);
  case 0x10DE:
    return fmt::format(fmt::fg(fmt::color::green_yellow), "{}", name);
  case 0x8086:
    return fmt::format(fmt::fg(fmt::color::cornflower_blue), "{}", name);
  default:
    return std::string(name);
  }
}

VulkanContext::VulkanContext(const VulkanContextInfo& info) : window(info.window) {
  if (!window)
    fatalError("No window was specified to the Vulkan context.");

  keepShaderCacheApartPerVectorWidth();
  // Kept in a member because its destructor closes the Vulkan library, which would leave the
  // dispatcher's function pointers dangling.
  loader = std::make_unique<vk::detail::DynamicLoader>();
  // First of three dispatcher steps: this one loads what is needed before an instance exists, such
  // as vkCreateInstance. The later ones, with the instance and then the device, load the functions
  // that depend on those handles.
  VULKAN_HPP_DEFAULT_DISPATCHER.init(loader->getProcAddress<PFN_vkGetInstanceProcAddr>("vkGetInstanceProcAddr"));

  createInstance();
  VULKAN_HPP_DEFAULT_DISPATCHER.init(vk::Instance(instance));

  if (auto created = window->createSurface(instance, &surface); !created)
    failContext("Surface", VK_SUCCESS, fmt::format("Failed to create Vulkan Surface: {}", errorText(created.error())));

  // The caller's changes must come before chooseGpu, which scores each GPU with these extensions,
  // and before resolve and Device::create, which use them too.
  if (info.configureExtensions)
    info.configureExtensions(extensions);

  chooseGpu();
  spdlog::info("Using PhysicalDevice: {}", coloredGpuName(properties.properties));

  extensions.resolve(physicalDevice);
  spdlog::debug("GPU ({}) Extension support:\n{}", coloredGpuName(properties.properties), extensions.supportTable());

  auto created = Device::create(instance, physicalDevice, &extensions, instanceOwner);
  if (!created)
    throw Failure(created.error());
  device = *created;
  VULKAN_HPP_DEFAULT_DISPATCHER.init(vk::Device(device->getHandle()));

  VkBool32 canPresent = VK_FALSE;
  // Asked only now because the queue family index comes from the created device. Without
  // presentation support on that family, endFrame could not present on the device's queue.
  vkGetPhysicalDeviceSurfaceSupportKHR(physicalDevice, device->getQueueFamilyIndex(), surface, &canPresent);
  if (canPresent != VK_TRUE)
    failContext("Device", VK_SUCCESS,
                fmt::format("The queue family [{}] does not support presentation.", device->getQueueFamilyIndex()));

  auto newSwapchain = Swapchain::create(device, window, surface, nullptr);
  if (!newSwapchain)
    failContext(newSwapchain.error(), "Failed to create Swapchain");
  swapchain = std::move(*newSwapchain);

  frameSync = std::make_unique<FrameSync>(device, swapchain->getImageCount());

  try {
    // Transient suits buffers that live for one frame or one submission. Frames and one-off work
    // both allocate from this pool and free their buffers one at a time.
    commandPool = vk::Device(device->getHandle())
                      .createCommandPool({vk::CommandPoolCreateFlagBits::eTransient, device->getQueueFamilyIndex()});
  } catch (const vk::SystemError& error) {
    failContext("Command pool", static_cast<VkResult>(error.code().value()),
                fmt::format("Failed to create CommandPool: {}", errorText(error.what())));
  }
}

VulkanContext::~VulkanContext() {
  // The frame sync objects wait for the device before anything else goes.
  frameSync.reset();
  // Destroying the pool also frees its remaining command buffers, so the GPU must have finished
  // with them by now.
  if (commandPool != VK_NULL_HANDLE)
    vkDestroyCommandPool(device->getHandle(), commandPool, nullptr);
  // Vulkan requires a surface's swapchain to be destroyed before the surface.
  swapchain.reset();
  // Drops only this context's reference; the device lives on while another shared owner holds it.
  device.reset();
  // The instance is still alive here, because the instanceOwner member is released only after this
  // body has run.
  if (surface != VK_NULL_HANDLE)
    vkDestroySurfaceKHR(instance, surface, nullptr);
}

void VulkanContext::createInstance() {
  const VkApplicationInfo appInfo{.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO,
                                  .pApplicationName = "orvo-project",
                                  .applicationVersion = 0,
                                  .pEngineName = "orvo-runtime",
                                  .engineVersion = 0,
                                  .apiVersion = VK_API_VERSION_1_4};

  std::vector<const char*> extensionNames{"VK_KHR_surface", "VK_EXT_debug_utils"};
  const auto windowExtensions = window->requiredInstanceExtensions();
  if (!windowExtensions)
    failContext("Instance", VK_SUCCESS, errorText(windowExtensions.error()));
  extensionNames.insert(extensionNames.end(), windowExtensions->begin(), windowExtensions->end());

  // Checked ahead of creation so that the message can name what is missing; vkCreateInstance would
  // return only an error code.
  const auto missingExtensions = missingNames(extensionNames, vk::enumerateInstanceExtensionProperties(),
                                              [](const vk::ExtensionProperties& p) { return p.extensionName.data(); });
  if (!missingExtensions.empty())
    failContext("Instance", VK_ERROR_EXTENSION_NOT_PRESENT,
                fmt::format("The following required Vulkan Instance extensions are missing: {}",
                            errorText(fmt::format("{}", fmt::join(missingExtensions, ", ")))));

  const std::vector<const char*> layers;
  const auto missingLayers = missingNames(layers, vk::enumerateInstanceLayerProperties(),
                                          [](const vk::LayerProperties& p) { return p.layerName.data(); });
  if (!missingLayers.empty())
    failContext("Instance", VK_ERROR_LAYER_NOT_PRESENT,
                fmt::format("The following required Vulkan Instance layers are missing: {}",
                            errorText(fmt::format("{}", fmt::join(missingLayers, ", ")))));

  const VkInstanceCreateInfo createInfo{.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
                                        .pApplicationInfo = &appInfo,
                                        .enabledLayerCount = 0,
                                        .enabledExtensionCount = static_cast<uint32_t>(extensionNames.size()),
                                        .ppEnabledExtensionNames = extensionNames.data()};
  instance = vk::createInstance(vk::InstanceCreateInfo(createInfo));
  // The instance is destroyed when the last copy of this pointer goes, so the context's destructor
  // has no vkDestroyInstance of its own.
  instanceOwner = std::shared_ptr<const void>(instance, [](VkInstance handle) { vkDestroyInstance(handle, nullptr); });
}

void VulkanContext::chooseGpu() {
  const auto gpus = vk::Instance(instance).enumeratePhysicalDevices();
  // Filled in the same order as gpus, so the index chosen below is valid for both.
  std::vector<GpuCandidate> candidates;
  for (const vk::PhysicalDevice gpu : gpus) {
    const auto gpuProperties = gpu.getProperties2().properties;
    candidates.push_back({.handle = reinterpret_cast<uint64_t>(static_cast<VkPhysicalDevice>(gpu)),
                          .name = gpuProperties.deviceName.data(),
                          .type = static_cast<VkPhysicalDeviceType>(gpuProperties.deviceType),
                          .extensionScore = extensions.score(gpu),
                          .missingFeatures = missingFeatures(static_cast<VkPhysicalDevice>(gpu))});
  }
  // Qualified because the plain name would find this member function instead of the free one.
  const auto chosen = orvo::rhi::chooseGpu(candidates);
  if (!chosen)
    failContext("Physical device", VK_SUCCESS,
                fmt::format("Failed to find a suitable physical device! (Available devices: {})",
                            errorText(chosen.error())));
  physicalDevice = gpus[*chosen];
  vkGetPhysicalDeviceProperties2(physicalDevice, &properties);
}

void VulkanContext::immediateSubmit(const std::function<void(const vk::CommandBuffer&)>& record) {
  // The temporary PendingSubmission lives until the end of this statement, so the wait runs before
  // its destructor.
  submit(record).wait();
}

// Vulkan wants the pool and queue externally synchronised, and frames use both, so calls must be
// serialised with beginFrame and endFrame.
PendingSubmission VulkanContext::submit(const std::function<void(const vk::CommandBuffer&)>& record) {
  const VkCommandBufferAllocateInfo allocateInfo{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                                 .commandPool = commandPool,
                                                 .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
                                                 .commandBufferCount = 1};
  VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
  if (const VkResult result = vkAllocateCommandBuffers(device->getHandle(), &allocateInfo, &commandBuffer);
      result != VK_SUCCESS)
    failContext("One-off GPU work", result,
                fmt::format("Allocating a one-off command buffer failed: {}", resultName(result)));
  // Declared ahead of the fail helper, which captures it by reference: while it is null, a failed
  // step has no fence to destroy.
  VkFence done = VK_NULL_HANDLE;
  // What was made is released before the failure leaves.
  const auto fail = [&](const char* step, VkResult result) {
    if (done != VK_NULL_HANDLE)
      vkDestroyFence(device->getHandle(), done, nullptr);
    vkFreeCommandBuffers(device->getHandle(), commandPool, 1, &commandBuffer);
    failContext("One-off GPU work", result, fmt::format("{} failed: {}", step, resultName(result)));
  };
  const VkCommandBufferBeginInfo beginInfo{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                           .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
  if (const VkResult result = vkBeginCommandBuffer(commandBuffer, &beginInfo); result != VK_SUCCESS)
    fail("Beginning a one-off command buffer", result);

  // The callback runs before submit returns, so what it captures is needed only during this call.
  // The resources its commands use must last until the GPU has finished.
  record(vk::CommandBuffer(commandBuffer));
  vk::CommandBuffer(commandBuffer).end();

  const VkFenceCreateInfo fenceInfo{.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
  if (const VkResult result = vkCreateFence(device->getHandle(), &fenceInfo, nullptr, &done); result != VK_SUCCESS)
    fail("Creating a one-off fence", result);
  const VkSubmitInfo submitInfo{.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO,
                                .commandBufferCount = 1,
                                .pCommandBuffers = &commandBuffer};
  // The fence is signalled once this work completes. No semaphores are involved.
  if (const VkResult result = vkQueueSubmit(device->getQueue(), 1, &submitInfo, done); result != VK_SUCCESS)
    fail("Submitting one-off GPU work", result);
  // On success nothing is freed here; the command buffer and fence are handed over with the pool
  // and device.
  return PendingSubmission(device, commandPool, commandBuffer, done);
}

std::expected<FrameContext, Error> VulkanContext::beginFrame() {
  const vk::Device vkDevice(device->getHandle());
  // A local copy: the image index and command buffer are stored in it and not in frameSync, so the
  // caller must pass the returned frame to endFrame.
  FrameContext frame = frameSync->current();

  if (const auto result = vkDevice.waitForFences(vk::Fence(frame.inFlightFence), VK_TRUE, UINT64_MAX);
      result != vk::Result::eSuccess)
    return std::unexpected(Error{.what = "Frame",
                                 .result = static_cast<VkResult>(result),
                                 .message = fmt::format("Failed to begin new frame: {}",
                                                        resultName(static_cast<VkResult>(result)))});

  // An out-of-date swapchain (the window changed under us) is replaced and the image acquired
  // again; the fence stays signalled until an image is in hand, so the wait above cannot hang.
  uint32_t imageIndex = 0;
  for (;;) {
    // Built anew on each pass because recreateSwapchain changes the handle. An out-of-date result
    // leaves the semaphore unsignalled, so it can be used again for the retry.
    const VkAcquireNextImageInfoKHR acquireInfo{.sType = VK_STRUCTURE_TYPE_ACQUIRE_NEXT_IMAGE_INFO_KHR,
                                                .swapchain = swapchain->getHandle(),
                                                .timeout = UINT64_MAX,
                                                .semaphore = frame.imageAvailable,
                                                .fence = VK_NULL_HANDLE,
                                                .deviceMask = 1};
    const VkResult result = vkAcquireNextImage2KHR(device->getHandle(), &acquireInfo, &imageIndex);
    if (result == VK_ERROR_OUT_OF_DATE_KHR) {
      recreateSwapchain();
      continue;
    }
    // A suboptimal swapchain still delivers an image and signals the semaphore, so the frame goes
    // on with it.
    if (result != VK_SUCCESS && result != VK_TIMEOUT && result != VK_NOT_READY && result != VK_SUBOPTIMAL_KHR)
      vk::detail::throwResultException(vk::Result(result), "vk::Device::acquireNextImage2KHR");
    break;
  }
  // From here on the frame has to reach the submit in endFrame, which signals this fence again;
  // otherwise the next wait on it would never return.
  vkDevice.resetFences(vk::Fence(frame.inFlightFence));
  frame.imageIndex = imageIndex;

  // Allocated afresh for each frame and freed in endFrame.
  frame.commandBuffer =
      vkDevice.allocateCommandBuffers({commandPool, vk::CommandBufferLevel::ePrimary, 1}).front();
  frame.commandBuffer.begin(vk::CommandBufferBeginInfo{});
  return frame;
}

void VulkanContext::endFrame(const FrameContext& frame) {
  frame.commandBuffer.end();

  // The whole command buffer waits for the acquired image. renderFinished, signalled below, then
  // holds back the present until drawing is done.
  const vk::SemaphoreSubmitInfo waitInfo(frame.imageAvailable, 0, vk::PipelineStageFlagBits2::eAllCommands, 0);
  const vk::CommandBufferSubmitInfo commandInfo(frame.commandBuffer, 0);
  const vk::SemaphoreSubmitInfo signalInfo(frame.renderFinished, 0, vk::PipelineStageFlagBits2::eAllCommands, 0);
  const vk::Queue queue(device->getQueue());
  queue.submit2(vk::SubmitInfo2({}, waitInfo, commandInfo, signalInfo), frame.inFlightFence);

  const VkSwapchainKHR swapchainHandle = swapchain->getHandle();
  const VkPresentInfoKHR presentInfo{.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR,
                                     .waitSemaphoreCount = 1,
                                     .pWaitSemaphores = &frame.renderFinished,
                                     .swapchainCount = 1,
                                     .pSwapchains = &swapchainHandle,
                                     .pImageIndices = &frame.imageIndex};
  // The result is only stored here, so the command buffer is freed and the frame sync advanced
  // before a failed present is dealt with.
  const VkResult presented = vkQueuePresentKHR(device->getQueue(), &presentInfo);
  // The frame's lifetime rule: frames never overlap, the next one begins on an idle GPU. Code that
  // relies on it takes the frame's GpuIdle.
  queue.waitIdle();
  // Must follow the idle wait, since a command buffer may not be freed while the GPU can still be
  // executing it. The cast relies on vk::CommandBuffer having the same layout as the C handle.
  vkFreeCommandBuffers(device->getHandle(), commandPool, 1,
                       reinterpret_cast<const VkCommandBuffer*>(&frame.commandBuffer));
  frameSync->advance();

  // Replaced after the wait above, when no submitted work still uses the old images. A suboptimal
  // present did reach the screen, so that swapchain is kept.
  if (presented == VK_ERROR_OUT_OF_DATE_KHR)
    recreateSwapchain();
  else if (presented != VK_SUCCESS && presented != VK_SUBOPTIMAL_KHR)
    vk::detail::throwResultException(vk::Result(presented), "vk::Queue::presentKHR");
}

// Images and views taken from the previous swapchain are gone after this, so callers must fetch
// them again and not hold them across frames.
void VulkanContext::recreateSwapchain() {
  // The old swapchain stays alive until the new one exists, because its handle is passed to the
  // creation. If that fails, it is destroyed as the exception leaves and the member stays null.
  std::unique_ptr<Swapchain> old = std::move(swapchain);
  auto created = Swapchain::create(device, window, surface, old.get());
  if (!created)
    failContext(created.error(), "Failed to create Swapchain");
  swapchain = std::move(*created);
  old.reset();
}

} // namespace orvo::rhi
