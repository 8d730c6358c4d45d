/*
 * Opens the logical device with one graphics queue and sets up the memory allocator on top of it.
 * create constructs the object and hands over to init, which picks features and a queue family,
 * creates the device, fetches its queue and then makes the allocator, each step needing the ones
 * before. When init fails, the destructor releases whatever was already made. Other GPU objects
 * reach the handle, the allocator and debug naming through this class.
 */
#include "Device.h"

#include "DeviceFeatures.h"
#include "DeviceSelection.h"
#include "ResultName.h"

#include <fmt/format.h>

namespace orvo::rhi {

Device::Device(VkInstance vkInstance, VkPhysicalDevice gpu, Extensions* registry)
    : extensions(registry), physicalDevice(gpu), instance(vkInstance) {}

std::expected<std::shared_ptr<Device>, Error> Device::create(VkInstance instance, VkPhysicalDevice gpu,
                                                             Extensions* extensions,
                                                             std::shared_ptr<const void> instanceLifetime) {
  std::shared_ptr<Device> device(new Device(instance, gpu, extensions));
  // Stored before init so that it also covers a failed start. Members are destroyed after the
  // destructor body, so the instance is still held while vkDestroyDevice runs.
  device->instanceLifetime = std::move(instanceLifetime);
  if (auto initialised = device->init(); !initialised)
    return std::unexpected(initialised.error());
  return device;
}

std::expected<void, Error> Device::init() {
  const vk::PhysicalDevice gpu(physicalDevice);

  // The supported set is queried first because optional features may be requested only where the
  // GPU offers them.
  const FeatureChain supported = supportedFeatures(physicalDevice);
  hostImageCopySupported = supported.vulkan14.hostImageCopy == VK_TRUE;
  const FeatureChain requested = requestedFeatures(supported);

  uint32_t familyCount = 0;
  vkGetPhysicalDeviceQueueFamilyProperties2(physicalDevice, &familyCount, nullptr);
  // Usual two-call query: the first call gives the count, the second fills the array. Each element
  // needs its sType set before Vulkan writes to it.
  std::vector<VkQueueFamilyProperties2> families(familyCount, {VK_STRUCTURE_TYPE_QUEUE_FAMILY_PROPERTIES_2});
  vkGetPhysicalDeviceQueueFamilyProperties2(physicalDevice, &familyCount, families.data());
  // The flags keep the families' order, so the index chosen from them is also the Vulkan queue
  // family index.
  std::vector<VkQueueFlags> familyFlags;
  for (const auto& family : families)
    familyFlags.push_back(family.queueFamilyProperties.queueFlags);
  const auto family = chooseQueueFamily(familyFlags);
  if (!family)
    return std::unexpected(Error{"Device", VK_SUCCESS, "No queue supporting the Graphics bit was found."});

  const float priority = 1.0f;
  const VkDeviceQueueCreateInfo queueInfo{.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                          .queueFamilyIndex = *family,
                                          .queueCount = 1,
                                          .pQueuePriorities = &priority};
  const auto& enabledNames = extensions->enabledNames();
  // The core features go in through pEnabledFeatures, so the pNext chain starts at the vulkan14
  // block: Vulkan forbids a VkPhysicalDeviceFeatures2 in the chain when pEnabledFeatures is set.
  // The create-info points into requested, priority and queueInfo, which must stay alive until
  // createDevice.
  VkDeviceCreateInfo createInfo{.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                .pNext = &requested.vulkan14,
                                .queueCreateInfoCount = 1,
                                .pQueueCreateInfos = &queueInfo,
                                .enabledExtensionCount = static_cast<uint32_t>(enabledNames.size()),
                                .ppEnabledExtensionNames = enabledNames.data(),
                                .pEnabledFeatures = &requested.core.features};
  // Extensions get the create-info by reference and must add their features before createDevice
  // reads it.
  for (const auto& extension : extensions->list())
    extension->appendFeatures(createInfo);
  handle = gpu.createDevice(vk::DeviceCreateInfo(createInfo));

  const VkDeviceQueueInfo2 queueRequest{.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_INFO_2,
                                        .queueFamilyIndex = *family,
                                        .queueIndex = 0};
  VkQueue queue = VK_NULL_HANDLE;
  vkGetDeviceQueue2(handle, &queueRequest, &queue);
  queueFamilyProperties = families[*family];
  queueFamilyIndex = *family;
  queues = {queue};

  // The device address flag is needed because buffers are created with device address usage; it
  // relies on the bufferDeviceAddress feature having been enabled above.
  const VmaAllocatorCreateInfo allocatorInfo{.flags = VMA_ALLOCATOR_CREATE_BUFFER_DEVICE_ADDRESS_BIT,
                                             .physicalDevice = physicalDevice,
                                             .device = handle,
                                             .instance = instance,
                                             .vulkanApiVersion = VK_API_VERSION_1_4};
  if (const VkResult result = vmaCreateAllocator(&allocatorInfo, &allocator); result != VK_SUCCESS)
    return std::unexpected(
        Error{"Device", result, fmt::format("Failed to find a create Vulkan Device: {}", resultName(result))});

  vkGetPhysicalDeviceProperties2(physicalDevice, &properties);
  properties.pNext = nullptr;
  name = properties.properties.deviceName;
  return {};
}

// The allocator frees its memory through the device, so it has to go first. Either handle can be
// null after a failed init.
Device::~Device() {
  if (allocator != VK_NULL_HANDLE)
    vmaDestroyAllocator(allocator);
  if (handle != VK_NULL_HANDLE)
    vkDestroyDevice(handle, nullptr);
}

GpuIdle Device::waitIdle() const {
  // Called by destructors, so it must not throw: a lost device has nothing left to wait for, and
  // the error that lost it has been reported where it happened.
  vkDeviceWaitIdle(handle);
  return {};
}

void Device::setDebugName(VkObjectType type, uint64_t object, std::string_view objectName) const {
  if (!debugNames)
    return;
  // A string_view need not end in a null character, which Vulkan requires, so the name is copied
  // into a string.
  const std::string text = objectName.empty() ? std::string("Unknown") : std::string(objectName);
  const VkDebugUtilsObjectNameInfoEXT info{.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT,
                                           .objectType = type,
                                           .objectHandle = object,
                                           .pObjectName = text.c_str()};
  // This is an extension function, so it is called through the dispatcher's loaded function
  // pointer.
  VULKAN_HPP_DEFAULT_DISPATCHER.vkSetDebugUtilsObjectNameEXT(handle, &info);
}

} // namespace orvo::rhi
