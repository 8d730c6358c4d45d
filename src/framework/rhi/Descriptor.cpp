/*
 * Builds a descriptor pool, a set layout and the sets allocated from them, and tears them down
 * again. create works in that order and stores each object in the half-built Descriptor as soon as
 * it exists, so its destructor can clean up after a failure at any step. The destructor therefore
 * checks each member before releasing it. Nothing here writes the sets' contents.
 */
#include "Descriptor.h"

#include "ResultName.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace orvo::rhi {

// A binding's count is per set, so it is multiplied by the number of sets: a binding of 4
// descriptors with 3 sets needs 12.
std::vector<VkDescriptorPoolSize> descriptorPoolSizes(const std::vector<VkDescriptorSetLayoutBinding>& bindings,
                                                      uint32_t setCount) {
  std::vector<VkDescriptorPoolSize> sizes;
  sizes.reserve(bindings.size());
  for (const auto& binding : bindings)
    sizes.push_back({.type = binding.descriptorType, .descriptorCount = setCount * binding.descriptorCount});
  return sizes;
}

// With one set the result is 0 for every frame; with 3 sets, frame 4 uses set 1. setCount must not
// be 0, which create enforces for descriptors.
uint32_t setIndexForFrame(uint32_t frameIndex, uint32_t setCount) {
  return frameIndex % setCount;
}

Descriptor::Descriptor(const DescriptorInfo& info)
    : bindings(info.bindings), name(info.name), setCount(info.setCount), device(info.device) {}

std::expected<std::shared_ptr<Descriptor>, Error> Descriptor::create(const DescriptorInfo& info) {
  // Built up front because each error below carries it.
  const std::string what = fmt::format("Descriptor {}", info.name);
  if (!info.device)
    return std::unexpected(Error{what, VK_SUCCESS, "Failed to create Descriptor: Device is null"});
  // Zero sets would make a pool Vulkan rejects and leave bind() dividing by zero.
  if (info.setCount == 0)
    return std::unexpected(Error{what, VK_SUCCESS, "Failed to create Descriptor: Invalid setCount 0"});

  // Owned from here on, so an exception or error below releases whatever was already created.
  std::shared_ptr<Descriptor> descriptor(new Descriptor(info));
  const vk::Device device(info.device->getHandle());

  const auto sizes = descriptorPoolSizes(info.bindings, info.setCount);
  // The destructor returns the sets with vkFreeDescriptorSets, which Vulkan allows only for pools
  // created with the free-descriptor-set flag.
  const VkDescriptorPoolCreateInfo poolInfo{.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO,
                                            .flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT,
                                            .maxSets = info.setCount,
                                            .poolSizeCount = static_cast<uint32_t>(sizes.size()),
                                            .pPoolSizes = sizes.data()};
  descriptor->pool = device.createDescriptorPool(vk::DescriptorPoolCreateInfo(poolInfo));
  info.device->setDebugName(VK_OBJECT_TYPE_DESCRIPTOR_POOL, reinterpret_cast<uint64_t>(descriptor->pool),
                            fmt::format("{}-Pool", descriptor->name));

  const VkDescriptorSetLayoutCreateInfo layoutInfo{.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO,
                                                   .bindingCount = static_cast<uint32_t>(info.bindings.size()),
                                                   .pBindings = info.bindings.data()};
  descriptor->layout = device.createDescriptorSetLayout(vk::DescriptorSetLayoutCreateInfo(layoutInfo));
  info.device->setDebugName(VK_OBJECT_TYPE_DESCRIPTOR_SET_LAYOUT, reinterpret_cast<uint64_t>(descriptor->layout),
                            fmt::format("{}-Layout", descriptor->name));

  // Vulkan expects one layout per set to allocate, so the same layout is repeated setCount times.
  const std::vector<VkDescriptorSetLayout> layouts(info.setCount, descriptor->layout);
  const VkDescriptorSetAllocateInfo allocateInfo{.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO,
                                                 .descriptorPool = descriptor->pool,
                                                 .descriptorSetCount = info.setCount,
                                                 .pSetLayouts = layouts.data()};
  // Allocated into a local and moved into the member only on success. The destructor takes a
  // non-empty member to mean allocated sets, so storing them earlier would make it free handles
  // that were never handed out.
  std::vector<VkDescriptorSet> sets(info.setCount, VK_NULL_HANDLE);
  if (const VkResult result = vkAllocateDescriptorSets(device, &allocateInfo, sets.data()); result != VK_SUCCESS)
    return std::unexpected(Error{what, result, resultName(result)});
  descriptor->sets = std::move(sets);
  for (uint32_t i = 0; i < info.setCount; ++i)
    info.device->setDebugName(VK_OBJECT_TYPE_DESCRIPTOR_SET, reinterpret_cast<uint64_t>(descriptor->sets[i]),
                              fmt::format("{}-Set#{}", descriptor->name, i));
  return descriptor;
}

Descriptor::~Descriptor() {
  device->waitIdle();
  const VkDevice handle = device->getHandle();
  // The sets go back while their pool still exists. The list is empty when create stopped before
  // the allocation succeeded, and then there is nothing to free.
  if (!sets.empty()) {
    if (vkFreeDescriptorSets(handle, pool, static_cast<uint32_t>(sets.size()), sets.data()) != VK_SUCCESS)
      spdlog::warn("Failed to free DescriptorSets of {}", name);
  }
  if (pool != VK_NULL_HANDLE)
    vkDestroyDescriptorPool(handle, pool, nullptr);
  if (layout != VK_NULL_HANDLE)
    vkDestroyDescriptorSetLayout(handle, layout, nullptr);
}

} // namespace orvo::rhi
