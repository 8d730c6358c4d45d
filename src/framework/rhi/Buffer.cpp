/*
 * Creates GPU buffers through the Vulkan Memory Allocator and fills the host-visible ones from the
 * CPU. create turns the caller's record into the two create-infos, allocates, names the buffer and
 * then looks up its GPU address. setData checks its arguments before copying: misuse goes to
 * fatalError, while a failed copy throws Failure.
 */
#include "Buffer.h"

#include "framework/FatalError.h"
#include "ResultName.h"

#include <fmt/format.h>

namespace orvo::rhi {

// The device address bit is what allows create to call vkGetBufferDeviceAddress on each buffer.
VkBufferUsageFlags bufferUsage(VkBufferUsageFlags requested) {
  return requested | VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT |
         VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
}

VkBufferCreateInfo bufferCreateInfo(const BufferInfo& info) {
  return {.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
          .size = info.size,
          .usage = bufferUsage(info.usage),
          .sharingMode = VK_SHARING_MODE_EXCLUSIVE};
}

VmaAllocationCreateInfo bufferAllocationCreateInfo(bool hostVisible) {
  if (!hostVisible)
    return {.usage = VMA_MEMORY_USAGE_AUTO};
  // The sequential-write flag promises that the CPU only writes, in order. Reading through the
  // mapping can be very slow, since the memory may be uncached.
  return {.flags = VMA_ALLOCATION_CREATE_MAPPED_BIT | VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT,
          .usage = VMA_MEMORY_USAGE_AUTO_PREFER_HOST};
}

// The first test keeps the subtraction from going below zero. In a 256-byte buffer, offset 200
// leaves 56 bytes, so size 56 fits and 57 does not; offset 300 fails before anything is
// subtracted.
bool fitsInBuffer(VkDeviceSize bufferSize, VkDeviceSize offset, size_t size) {
  // Written so that a huge offset or size cannot wrap around and pass.
  return offset <= bufferSize && size <= bufferSize - offset;
}

Buffer::Buffer(const BufferInfo& info)
    : hostVisible(info.hostVisible), size(info.size), name(info.name), device(info.device) {}

std::expected<std::shared_ptr<Buffer>, Error> Buffer::create(const BufferInfo& info) {
  const std::string what = fmt::format("Buffer {}", info.name);
  // VK_SUCCESS in an Error means that no Vulkan call failed: the request itself was refused.
  if (!info.device)
    return std::unexpected(Error{what, VK_SUCCESS, "Failed to create Buffer: Device is null"});
  if (info.size == 0)
    return std::unexpected(Error{what, VK_SUCCESS, fmt::format("Failed to create Buffer: Invalid size {}", info.size)});

  // The constructor is private, so make_shared cannot be used. If the allocation fails, the
  // destructor finds null handles and frees nothing.
  std::shared_ptr<Buffer> buffer(new Buffer(info));
  const VkBufferCreateInfo createInfo = bufferCreateInfo(info);
  const VmaAllocationCreateInfo allocationCreateInfo = bufferAllocationCreateInfo(info.hostVisible);
  if (const VkResult result = vmaCreateBuffer(info.device->getAllocator(), &createInfo, &allocationCreateInfo,
                                              &buffer->handle, &buffer->allocation, &buffer->allocationInfo);
      result != VK_SUCCESS)
    return std::unexpected(Error{what, result, resultName(result)});

  info.device->setDebugName(VK_OBJECT_TYPE_BUFFER, reinterpret_cast<uint64_t>(buffer->handle), buffer->name);

  const VkBufferDeviceAddressInfo addressInfo{.sType = VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO,
                                              .buffer = buffer->handle};
  buffer->address = vkGetBufferDeviceAddress(info.device->getHandle(), &addressInfo);
  return buffer;
}

Buffer::~Buffer() {
  if (handle != VK_NULL_HANDLE || allocation != VK_NULL_HANDLE)
    vmaDestroyBuffer(device->getAllocator(), handle, allocation);
}

void Buffer::setData(const void* data, size_t dataSize, VkDeviceSize offset) {
  if (!hostVisible)
    fatalError("{} (not host visible)", name);
  if (!fitsInBuffer(size, offset, dataSize))
    fatalError(fmt::format("{} (Size {} out of bounds for Buffer of size {})", name, dataSize, size));
  // A zero-byte write is a no-op, but it still has to pass both checks above.
  if (dataSize == 0)
    return;
  if (const VkResult result = vmaCopyMemoryToAllocation(device->getAllocator(), data, allocation, offset, dataSize);
      result != VK_SUCCESS)
    throw Failure({.what = fmt::format("Buffer {}", name),
                   .result = result,
                   .message = fmt::format("CopyMemoryToAllocation failed: {} ({})", resultName(result), name)});
}

} // namespace orvo::rhi
