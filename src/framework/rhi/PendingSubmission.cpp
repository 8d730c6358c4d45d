#include "PendingSubmission.h"

#include "framework/FatalError.h"
#include "ResultName.h"

#include <cstdint>
#include <utility>

namespace orvo::rhi {

PendingSubmission::PendingSubmission(std::shared_ptr<Device> owner, VkCommandPool commandPool,
                                     VkCommandBuffer submitted, VkFence signalled)
    : device(std::move(owner)), pool(commandPool), commandBuffer(submitted), fence(signalled) {}

PendingSubmission::PendingSubmission(PendingSubmission&& other) noexcept
    : device(std::move(other.device)), pool(other.pool), commandBuffer(std::exchange(other.commandBuffer, nullptr)),
      fence(std::exchange(other.fence, VK_NULL_HANDLE)) {}

PendingSubmission::~PendingSubmission() {
  wait();
}

void PendingSubmission::wait() {
  if (fence == VK_NULL_HANDLE)
    return;
  if (const VkResult result = vkWaitForFences(device->getHandle(), 1, &fence, VK_TRUE, UINT64_MAX);
      result != VK_SUCCESS)
    fatalError("Error: {}", resultName(result));
  vkDestroyFence(device->getHandle(), std::exchange(fence, VK_NULL_HANDLE), nullptr);
  vkFreeCommandBuffers(device->getHandle(), pool, 1, &commandBuffer);
  commandBuffer = nullptr;
}

} // namespace orvo::rhi
