#pragma once

#include "Device.h"
#include "Vulkan.h"

#include <memory>

namespace orvo::rhi {

// A sampler that lives as long as its owner. Creation failures raise the Vulkan error
// ("vk::Device::createSampler").
class Sampler {
public:
  Sampler(std::shared_ptr<Device> device, const VkSamplerCreateInfo& info);
  ~Sampler();
  Sampler(const Sampler&) = delete;
  Sampler& operator=(const Sampler&) = delete;

  VkSampler getHandle() const { return handle; }

private:
  std::shared_ptr<Device> device;
  VkSampler handle = VK_NULL_HANDLE;
};

} // namespace orvo::rhi
