/*
 * Creates a Vulkan sampler and destroys it with the object, sharing ownership of the device until
 * then.
 */
#include "Sampler.h"

namespace orvo::rhi {

Sampler::Sampler(std::shared_ptr<Device> owner, const VkSamplerCreateInfo& info) : device(std::move(owner)) {
  handle = vk::Device(device->getHandle()).createSampler(vk::SamplerCreateInfo(info));
}

Sampler::~Sampler() {
  vkDestroySampler(device->getHandle(), handle, nullptr);
}

} // namespace orvo::rhi
