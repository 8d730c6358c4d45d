#pragma once

#include "Device.h"

#include <memory>

namespace orvo::rhi {

// One-off commands the queue runs while the host goes on with other work. Waiting for them, or
// letting the object go, blocks until the GPU has run them and then frees their command buffer.
class PendingSubmission {
public:
  PendingSubmission(std::shared_ptr<Device> device, VkCommandPool pool, VkCommandBuffer commandBuffer, VkFence fence);
  ~PendingSubmission();
  PendingSubmission(PendingSubmission&& other) noexcept;
  PendingSubmission& operator=(PendingSubmission&&) = delete;
  PendingSubmission(const PendingSubmission&) = delete;
  PendingSubmission& operator=(const PendingSubmission&) = delete;

  // Returns once the GPU has run the commands; at once on later calls. A failed wait (a lost
  // device) throws Failure.
  void wait();

private:
  // Waits, then frees the fence and the command buffer whatever the wait came to.
  VkResult finish() noexcept;

  std::shared_ptr<Device> device;
  VkCommandPool pool;
  VkCommandBuffer commandBuffer;
  VkFence fence;
};

} // namespace orvo::rhi
