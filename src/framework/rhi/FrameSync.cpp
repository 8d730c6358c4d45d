/*
 * Creates, hands out and destroys the synchronisation objects of each frame slot. The three
 * vectors share one index, the slot number.
 */
#include "FrameSync.h"

namespace orvo::rhi {

FrameSync::FrameSync(std::shared_ptr<Device> dev, uint32_t slotCount) : device(std::move(dev)), count(slotCount) {
  const vk::Device vkDevice(device->getHandle());
  for (uint32_t i = 0; i < count; ++i) {
    // Created signalled, so that waiting on a slot's fence before its first submission returns
    // instead of blocking forever.
    fences.push_back(vkDevice.createFence({vk::FenceCreateFlagBits::eSignaled}));
    acquireSemaphores.push_back(vkDevice.createSemaphore({}));
    renderSemaphores.push_back(vkDevice.createSemaphore({}));
  }
}

FrameSync::~FrameSync() {
  // Vulkan forbids destroying fences and semaphores that pending work still uses, so the wait
  // comes first.
  device->waitIdle();
  for (uint32_t i = 0; i < count; ++i) {
    vkDestroyFence(device->getHandle(), fences[i], nullptr);
    vkDestroySemaphore(device->getHandle(), acquireSemaphores[i], nullptr);
    vkDestroySemaphore(device->getHandle(), renderSemaphores[i], nullptr);
  }
}

// The context borrows the slot's handles; its command buffer starts out null and its image index
// 0.
FrameContext FrameSync::current() const {
  return FrameContext{.commandBuffer = nullptr,
                      .inFlightFence = fences[currentSlot],
                      .imageAvailable = acquireSemaphores[currentSlot],
                      .renderFinished = renderSemaphores[currentSlot],
                      .frameIndex = currentSlot,
                      .imageIndex = 0};
}

} // namespace orvo::rhi
