/*
 * Exercises GPU buffers at two levels. The helpers that fill the create infos and check bounds are
 * called on plain values, without a device. The Buffer tests then allocate through testDevice()
 * and follow a buffer from creation to writing and reading back. Failed creation comes back as an
 * error to inspect, while a bad write ends the process, so those cases run as death tests.
 */
#include "framework/rhi/Buffer.h"

#include "GpuTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace orvo::rhi {
namespace {

using test::testDevice;

// The expected usage is the request OR'ed with these bits. A request of 0 must therefore give
// exactly these three, and a request that already holds TRANSFER_SRC gains only the other two.
constexpr VkBufferUsageFlags alwaysAdded =
    VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;

TEST(BufferCreateInfo, AlwaysAddsTransferAndDeviceAddressUsage) {
  const std::array<VkBufferUsageFlags, 4> requested{
      0, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT,
      VK_BUFFER_USAGE_TRANSFER_SRC_BIT};
  for (const VkBufferUsageFlags usage : requested) {
    const VkBufferCreateInfo info = bufferCreateInfo({.size = 64, .usage = usage});
    EXPECT_EQ(info.usage, usage | alwaysAdded) << "requested " << usage;
    EXPECT_EQ(info.size, 64u);
    EXPECT_EQ(info.sharingMode, VK_SHARING_MODE_EXCLUSIVE);
  }
}

// The mapped flag makes VMA keep a CPU pointer for the allocation's whole life. Sequential write
// means that the CPU should fill the memory in order and not read it through that pointer, as it
// may be uncached. Device-local buffers ask for neither, hence flags of 0.
TEST(BufferCreateInfo, HostVisibleBuffersAreMappedForSequentialWrites) {
  const VmaAllocationCreateInfo host = bufferAllocationCreateInfo(true);
  EXPECT_EQ(host.usage, VMA_MEMORY_USAGE_AUTO_PREFER_HOST);
  EXPECT_EQ(host.flags, VMA_ALLOCATION_CREATE_MAPPED_BIT | VMA_ALLOCATION_CREATE_HOST_ACCESS_SEQUENTIAL_WRITE_BIT);

  const VmaAllocationCreateInfo local = bufferAllocationCreateInfo(false);
  EXPECT_EQ(local.usage, VMA_MEMORY_USAGE_AUTO);
  EXPECT_EQ(local.flags, 0u);
}

TEST(BufferBounds, AcceptsRangesInsideAndRejectsRangesPastTheEnd) {
  constexpr VkDeviceSize maxSize = std::numeric_limits<VkDeviceSize>::max();
  struct Case {
    VkDeviceSize bufferSize;
    VkDeviceSize offset;
    size_t size;
    bool fits;
  };
  // The last two rows rule out a plain `offset + size <= bufferSize`: with a 64-bit size_t, 8 plus
  // the largest value wraps to 7, and the largest offset plus 1 wraps to 0, both of which would
  // seem to fit in 256. The row with offset 257 rules out subtracting first, since 256 - 257 wraps
  // to a huge remainder.
  const std::array<Case, 9> cases{{
      {256, 0, 256, true},                                 // exact fit
      {256, 0, 257, false},                                // one byte more
      {256, 16, 240, true},                                // offset 16, the rest of the buffer
      {256, 16, 241, false},                               // offset 16, one byte too many
      {256, 256, 0, true},                                 // empty write at the very end
      {256, 257, 0, false},                                // offset past the end
      {256, 0, 0, true},                                   // empty write
      {256, 8, std::numeric_limits<size_t>::max(), false}, // a size that would wrap offset + size
      {256, maxSize, 1, false},                            // an offset that would wrap offset + size
  }};
  for (const Case& c : cases)
    EXPECT_EQ(fitsInBuffer(c.bufferSize, c.offset, c.size), c.fits)
        << "buffer " << c.bufferSize << ", offset " << c.offset << ", size " << c.size;
}

// Vulkan does not allow a buffer of size 0. The device here is valid, so the size alone causes the
// error.
TEST(Buffer, ZeroSizeIsAnErrorText) {
  const auto buffer = Buffer::create({.size = 0, .hostVisible = true, .name = "Empty", .device = testDevice()});
  ASSERT_FALSE(buffer);
  EXPECT_EQ(buffer.error().message, "Failed to create Buffer: Invalid size 0");
}

TEST(Buffer, HostVisibleBufferKeepsItsRecordAndAddress) {
  const auto buffer = Buffer::create({.size = 256,
                                      .usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT,
                                      .hostVisible = true,
                                      .name = "Vertices",
                                      .device = testDevice()});
  ASSERT_TRUE(buffer) << buffer.error().message;
  // The first dereference opens the result, the second the pointer it holds, so `b` is valid only
  // while `buffer` lives.
  const auto& b = **buffer;
  EXPECT_NE(b.getHandle(), VK_NULL_HANDLE);
  EXPECT_NE(b.getAddress(), 0u);
  EXPECT_EQ(b.getSize(), 256u);
  EXPECT_EQ(b.getName(), "Vertices");
  EXPECT_NE(b.getAllocationInfo().pMappedData, nullptr);

  // A second buffer lives at a different GPU address.
  const auto other = Buffer::create({.size = 256, .hostVisible = false, .name = "Other", .device = testDevice()});
  ASSERT_TRUE(other) << other.error().message;
  // Both buffers are alive here, which is what makes the comparison sound: the address of a
  // destroyed buffer could be handed out again.
  EXPECT_NE((*other)->getAddress(), b.getAddress());
  EXPECT_EQ((*other)->getAllocationInfo().pMappedData, nullptr);
}

TEST(Buffer, SetDataWritesWhereAsked) {
  const auto created = Buffer::create({.size = 64, .hostVisible = true, .name = "Staging", .device = testDevice()});
  ASSERT_TRUE(created) << created.error().message;
  Buffer& buffer = **created;

  std::vector<uint8_t> whole(64);
  // Byte i holds the value i, from 0 to 63. The later fill value 0xAB (171) lies outside that
  // range, so a kept byte cannot be mistaken for an overwritten one.
  std::iota(whole.begin(), whole.end(), uint8_t{0});
  buffer.setData(whole.data(), whole.size(), 0); // exact fit
  const std::vector<uint8_t> tail(48, 0xAB);
  buffer.setData(tail.data(), tail.size(), 16); // offset 16, the rest of the buffer
  // Offset 64 equals the size, so the bounds check has to let an empty write through, and the null
  // source must not be read.
  buffer.setData(nullptr, 0, 64);               // nothing to copy at the very end

  std::vector<uint8_t> readBack(64);
  // VMA maps the memory if needed and invalidates the CPU cache before copying, so the check also
  // holds on memory that is not host coherent.
  ASSERT_EQ(vmaCopyAllocationToMemory(testDevice()->getAllocator(), buffer.getAllocation(), 0, readBack.data(),
                                      readBack.size()),
            VK_SUCCESS);
  for (size_t i = 0; i < 16; ++i)
    EXPECT_EQ(readBack[i], i);
  for (size_t i = 16; i < 64; ++i)
    EXPECT_EQ(readBack[i], 0xAB) << "byte " << i;
}

using BufferDeathTest = testing::Test;

// EXPECT_DEATH runs its statement in a child process, so the buffer here outlives both checks. The
// pattern is matched against the child's stderr, with the brackets escaped because it is a regular
// expression.
TEST_F(BufferDeathTest, WritingPastTheEndIsFatal) {
  const auto created = Buffer::create({.size = 64, .hostVisible = true, .name = "Uniforms", .device = testDevice()});
  ASSERT_TRUE(created) << created.error().message;
  const std::vector<uint8_t> data(65);
  EXPECT_DEATH((*created)->setData(data.data(), 65, 0), "Uniforms \\(Size 65 out of bounds for Buffer of size 64\\)");
  // 16 + 49 = 65, one byte past the end, although 49 alone would fit. The message gives the size
  // but not the offset.
  EXPECT_DEATH((*created)->setData(data.data(), 49, 16), "Uniforms \\(Size 49 out of bounds for Buffer of size 64\\)");
}

// Four bytes at offset 0 fit in 64, so the bounds check cannot be what ends the process.
TEST_F(BufferDeathTest, WritingADeviceLocalBufferIsFatal) {
  const auto created = Buffer::create({.size = 64, .hostVisible = false, .name = "Mesh", .device = testDevice()});
  ASSERT_TRUE(created) << created.error().message;
  const std::array<uint8_t, 4> data{};
  EXPECT_DEATH((*created)->setData(data.data(), data.size(), 0), "Mesh.* \\(not host visible\\)");
}

// The size is valid, which leaves the null device as the only reason to fail. `message` carries
// the reason and `what` the object it concerns.
TEST(Buffer, WithoutADeviceIsAnErrorText) {
  const auto buffer = Buffer::create({.size = 64, .name = "Orphan"});
  ASSERT_FALSE(buffer);
  EXPECT_EQ(buffer.error().message, "Failed to create Buffer: Device is null");
  EXPECT_EQ(buffer.error().what, "Buffer Orphan");
}

} // namespace
} // namespace orvo::rhi
