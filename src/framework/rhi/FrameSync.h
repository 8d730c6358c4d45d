/*
 * Owns a fence and two semaphores per frame slot and lends the current slot's to a FrameContext
 * until advance moves on.
 */
#pragma once

#include "Device.h"
#include "FrameContext.h"

#include <memory>
#include <vector>

namespace orvo::rhi {

// Per-slot fences and semaphores; the slots are used round-robin.
class FrameSync {
public:
  FrameSync(std::shared_ptr<Device> device, uint32_t count);
  ~FrameSync();
  FrameSync(const FrameSync&) = delete;
  FrameSync& operator=(const FrameSync&) = delete;

  FrameContext current() const;
  // With a count of 3 the slots run 0, 1, 2, 0. The count must not be zero.
  void advance() { currentSlot = (currentSlot + 1) % count; }
  uint32_t getCount() const { return count; }

private:
  // Shared ownership keeps the device alive until the destructor has released the handles.
  std::shared_ptr<Device> device;
  uint32_t count;
  uint32_t currentSlot = 0;
  std::vector<VkFence> fences;
  std::vector<VkSemaphore> acquireSemaphores;
  std::vector<VkSemaphore> renderSemaphores;
};

} // namespace orvo::rhi
