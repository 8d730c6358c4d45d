#pragma once

#include "Device.h"
#include "Error.h"
#include "Vulkan.h"

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::rhi {

// Creation record of a descriptor: one set layout and `setCount` sets of it.
struct DescriptorInfo {
  std::vector<VkDescriptorSetLayoutBinding> bindings;
  uint32_t setCount = 1; // one set shared by every frame, or one per frame slot
  std::string_view name; // copied; used in debug names and messages
  std::shared_ptr<Device> device;
};

// One pool size per binding, in binding order, large enough for `setCount` sets. Bindings of the
// same type are deliberately not merged: the pool then mirrors the layout one to one.
std::vector<VkDescriptorPoolSize> descriptorPoolSizes(const std::vector<VkDescriptorSetLayoutBinding>& bindings,
                                                      uint32_t setCount);

// The set a frame slot uses: one set serves every frame, one set per slot gives each its own.
uint32_t setIndexForFrame(uint32_t frameIndex, uint32_t setCount);

// A descriptor set layout with a pool sized for it and a fixed number of sets. Users write the
// sets themselves and attach the descriptor to pipelines at a set number.
class Descriptor {
public:
  static std::expected<std::shared_ptr<Descriptor>, Error> create(const DescriptorInfo& info);
  // Waits for the device first: a set may still be referenced by work on the GPU.
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  VkDescriptorSet getSet(uint32_t i) const { return sets.at(i); }
  uint32_t getSetCount() const { return setCount; }
  VkDescriptorSetLayout getLayout() const { return layout; }
  VkDescriptorPool getPool() const { return pool; }
  const std::string& getName() const { return name; }
  const std::vector<VkDescriptorSetLayoutBinding>& getBindings() const { return bindings; }

private:
  explicit Descriptor(const DescriptorInfo& info);

  std::vector<VkDescriptorSet> sets;
  std::vector<VkDescriptorSetLayoutBinding> bindings;
  VkDescriptorSetLayout layout = VK_NULL_HANDLE;
  VkDescriptorPool pool = VK_NULL_HANDLE;
  std::string name;
  uint32_t setCount;
  std::shared_ptr<Device> device;
};

} // namespace orvo::rhi
