/*
 * Holds the fence and command buffer of work already submitted, and releases both once the GPU is
 * done. A null fence means nothing is left to do, so waiting twice or destroying after a wait is
 * harmless. The pool is only borrowed and must outlive this object.
 */
#include "PendingSubmission.h"

#include "Error.h"
#include "ResultName.h"

#include <fmt/format.h>

#include <cstdint>
#include <utility>

namespace orvo::rhi {

PendingSubmission::PendingSubmission(std::shared_ptr<Device> owner, VkCommandPool commandPool,
                                     VkCommandBuffer submitted, VkFence signalled)
    : device(std::move(owner)), pool(commandPool), commandBuffer(submitted), fence(signalled) {}

// Emptying the fence turns the source's destructor into a no-op; its device pointer is gone by
// then.
PendingSubmission::PendingSubmission(PendingSubmission&& other) noexcept
    : device(std::move(other.device)), pool(other.pool), commandBuffer(std::exchange(other.commandBuffer, nullptr)),
      fence(std::exchange(other.fence, VK_NULL_HANDLE)) {}

PendingSubmission::~PendingSubmission() {
  // A destructor cannot report a failed wait: the device is lost then, and the owner's next call to
  // the GPU reports it.
  finish();
}

void PendingSubmission::wait() {
  if (const VkResult result = finish(); result != VK_SUCCESS)
    throw Failure({.what = "One-off GPU work",
                   .result = result,
                   .message = fmt::format("Waiting for one-off GPU work failed: {}", resultName(result))});
}

VkResult PendingSubmission::finish() noexcept {
  if (fence == VK_NULL_HANDLE)
    return VK_SUCCESS;
  // The wait comes first because neither object may be released while in use. Both are released
  // even if it fails, so only the first call returns the error.
  const VkResult result = vkWaitForFences(device->getHandle(), 1, &fence, VK_TRUE, UINT64_MAX);
  vkDestroyFence(device->getHandle(), std::exchange(fence, VK_NULL_HANDLE), nullptr);
  vkFreeCommandBuffers(device->getHandle(), pool, 1, &commandBuffer);
  commandBuffer = nullptr;
  return result;
}

} // namespace orvo::rhi
