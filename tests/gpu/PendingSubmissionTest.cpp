/*
 * Lets the GPU fill a host-visible buffer with a pattern and reads it back on the CPU to prove
 * that a submission was really waited for. Each test ends the wait in its own way: an explicit
 * call, destruction, or destruction after a move. The buffer is declared before the submission, so
 * it outlives the commands that write to it.
 */
#include "framework/rhi/Buffer.h"
#include "framework/rhi/PendingSubmission.h"

#include "GpuTestContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orvo::rhi {
namespace {

using test::GpuTestContext;

constexpr uint32_t kPattern = 0xA5C3F00Du;
// A multiple of four bytes, so a whole-size fill leaves no tail unwritten.
constexpr VkDeviceSize kBufferSize = 4 * 1024 * 1024;

std::shared_ptr<Buffer> hostBuffer() {
  auto buffer = Buffer::create({.size = kBufferSize, .hostVisible = true, .name = "Pending", .device = test::testDevice()});
  EXPECT_TRUE(buffer) << buffer.error().message;
  // Zeros differ from the pattern, so leftover memory cannot pass for a finished fill.
  const std::vector<uint8_t> zeros(kBufferSize, 0);
  (*buffer)->setData(zeros.data(), zeros.size());
  return *buffer;
}

// Fills the whole buffer with the pattern on the GPU and makes the writes visible to the host.
PendingSubmission fillOnGpu(const Buffer& buffer) {
  return GpuTestContext::get().context().submit([&](const vk::CommandBuffer& cmd) {
    vkCmdFillBuffer(cmd, buffer.getHandle(), 0, VK_WHOLE_SIZE, kPattern);
    // A fill counts as a clear command here. Waiting for the submission alone would not make its
    // writes visible to the CPU.
    const VkMemoryBarrier2 toHost{.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER_2,
                                  .srcStageMask = VK_PIPELINE_STAGE_2_CLEAR_BIT,
                                  .srcAccessMask = VK_ACCESS_2_TRANSFER_WRITE_BIT,
                                  .dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT,
                                  .dstAccessMask = VK_ACCESS_2_HOST_READ_BIT};
    const VkDependencyInfo dependency{
        .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .memoryBarrierCount = 1, .pMemoryBarriers = &toHost};
    vkCmdPipelineBarrier2(cmd, &dependency);
  });
}

bool holdsPatternThroughout(const Buffer& buffer) {
  // Needed for memory that is not host-coherent, where the CPU could otherwise read stale cache
  // lines.
  vmaInvalidateAllocation(test::testDevice()->getAllocator(), buffer.getAllocation(), 0, VK_WHOLE_SIZE);
  const auto* words = static_cast<const uint32_t*>(buffer.getAllocationInfo().pMappedData);
  for (VkDeviceSize i = 0; i < kBufferSize / sizeof(uint32_t); ++i)
    if (words[i] != kPattern)
      return false;
  return true;
}

TEST(PendingSubmission, WaitReturnsOnceTheGpuHasRunTheCommands) {
  const auto buffer = hostBuffer();
  PendingSubmission fill = fillOnGpu(*buffer);
  fill.wait();
  EXPECT_TRUE(holdsPatternThroughout(*buffer));
  fill.wait(); // a second wait returns at once
}

TEST(PendingSubmission, LettingGoWaitsForTheGpu) {
  const auto buffer = hostBuffer();
  { const PendingSubmission fill = fillOnGpu(*buffer); }
  EXPECT_TRUE(holdsPatternThroughout(*buffer));
}

TEST(PendingSubmission, TheMovedToObjectIsTheOneThatWaits) {
  const auto buffer = hostBuffer();
  // The optional lets the test choose when the destructor runs.
  std::optional<PendingSubmission> moved;
  {
    PendingSubmission fill = fillOnGpu(*buffer);
    moved.emplace(std::move(fill));
  } // the moved-from object goes without waiting or freeing anything twice
  moved.reset();
  EXPECT_TRUE(holdsPatternThroughout(*buffer));
}

} // namespace
} // namespace orvo::rhi
