#pragma once

#include "Device.h"
#include "Error.h"
#include "Vulkan.h"

#include <vk_mem_alloc.h>

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace orvo::rhi {

// Creation record of a buffer.
struct BufferInfo {
  VkDeviceSize size = 0;        // bytes; must not be 0
  VkBufferUsageFlags usage = 0; // transfer source/destination and device address are always added
  bool hostVisible = false;     // persistently mapped, written with setData
  std::string_view name;        // copied into the buffer
  std::shared_ptr<Device> device;
};

// Every buffer can be copied from and to and has a GPU address, whatever the caller asked for,
// so uploads and address-based access never need a second buffer.
VkBufferUsageFlags bufferUsage(VkBufferUsageFlags requested);

// The create-info handed to the allocator for `info`.
VkBufferCreateInfo bufferCreateInfo(const BufferInfo& info);

// Host-visible buffers live in mapped memory meant for sequential writes; the rest is left to
// the allocator.
VmaAllocationCreateInfo bufferAllocationCreateInfo(bool hostVisible);

// Whether `size` bytes at `offset` lie inside a buffer of `bufferSize` bytes (without overflow).
bool fitsInBuffer(VkDeviceSize bufferSize, VkDeviceSize offset, size_t size);

// A GPU buffer with its own allocation. Host-visible buffers stay mapped for their whole life.
class Buffer {
public:
  static std::expected<std::shared_ptr<Buffer>, Error> create(const BufferInfo& info);
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Copies `size` bytes from `data` to `offset`; the buffer must be host-visible and large enough.
  void setData(const void* data, size_t size, VkDeviceSize offset = 0);

  VkBuffer getHandle() const { return handle; }
  VkDeviceAddress getAddress() const { return address; }
  VkDeviceSize getSize() const { return size; }
  const std::string& getName() const { return name; }
  bool isHostVisible() const { return hostVisible; }
  VmaAllocation getAllocation() const { return allocation; }
  const VmaAllocationInfo& getAllocationInfo() const { return allocationInfo; }

private:
  Buffer(const BufferInfo& info);

  bool hostVisible;
  VkDeviceSize size;
  VkDeviceAddress address = 0;
  std::string name;
  VkBuffer handle = VK_NULL_HANDLE;
  VmaAllocation allocation = VK_NULL_HANDLE;
  VmaAllocationInfo allocationInfo{};
  std::shared_ptr<Device> device;
};

} // namespace orvo::rhi
