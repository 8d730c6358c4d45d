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

  // Returns once the GPU has run the commands; at once on later calls.
  void wait();

private:
  std::shared_ptr<Device> device;
  VkCommandPool pool;
  VkCommandBuffer commandBuffer;
  VkFence fence;
};

} // namespace orvo::rhi
