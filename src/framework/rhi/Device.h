#pragma once

#include "Error.h"
#include "Extensions.h"
#include "GpuIdle.h"
#include "Vulkan.h"

#include <vk_mem_alloc.h>

#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace orvo::rhi {

// The logical device with its single queue and memory allocator. Created only by the context and
// shared by every GPU resource, so it outlives them all.
class Device {
public:
  // `instanceLifetime` keeps the instance alive for as long as the device exists.
  static std::expected<std::shared_ptr<Device>, Error> create(VkInstance instance, VkPhysicalDevice gpu,
                                                              Extensions* extensions,
                                                              std::shared_ptr<const void> instanceLifetime = {});
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  VkDevice getHandle() const { return handle; }
  VkPhysicalDevice getPhysicalDevice() const { return physicalDevice; }
  VmaAllocator getAllocator() const { return allocator; }
  VkQueue getQueue() const { return queues.front(); }
  uint32_t getQueueFamilyIndex() const { return queueFamilyIndex; }
  const VkQueueFamilyProperties2& getQueueFamilyProperties() const { return queueFamilyProperties; }
  const VkPhysicalDeviceProperties2& getProperties() const { return properties; }
  const std::string& getName() const { return name; }
  VkInstance getInstance() const { return instance; }
  // Returns once the GPU has run everything submitted so far.
  GpuIdle waitIdle() const;

  // Gives `object` a debug name when debugNames is on ("Unknown" for an empty name).
  void setDebugName(VkObjectType type, uint64_t object, std::string_view objectName) const;

  bool debugNames = false;
  bool hostImageCopySupported = false;

private:
  Device(VkInstance instance, VkPhysicalDevice gpu, Extensions* extensions);
  std::expected<void, Error> init();

  VkDevice handle = VK_NULL_HANDLE;
  VkQueueFamilyProperties2 queueFamilyProperties{VK_STRUCTURE_TYPE_QUEUE_FAMILY_PROPERTIES_2};
  uint32_t queueFamilyIndex = 0;
  std::vector<VkQueue> queues;
  VmaAllocator allocator = VK_NULL_HANDLE;
  Extensions* extensions;
  VkPhysicalDevice physicalDevice;
  VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
  std::string name;
  VkInstance instance;
  std::shared_ptr<const void> instanceLifetime;
};

} // namespace orvo::rhi
