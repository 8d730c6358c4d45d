/*
 * Records a graphics pipeline's bind and push-constant commands and destroys its Vulkan objects.
 * bind and descriptorSetsForFrame both pick sets through setForFrame, so they name the same set
 * for a frame slot. The frame's boundPipeline is shared between calls: bind returns early when it
 * already points here and sets it once the binds are recorded.
 */
#include "Pipeline.h"

#include "framework/FatalError.h"

#include <fmt/format.h>

namespace orvo::rhi {

Pipeline::Pipeline(std::shared_ptr<Device> owner) : device(std::move(owner)) {}

Pipeline::~Pipeline() {
  // Either handle can be null, since a build that fails part-way destroys a pipeline without them.
  if (handle != VK_NULL_HANDLE)
    vkDestroyPipeline(device->getHandle(), handle, nullptr);
  if (layout != VK_NULL_HANDLE)
    vkDestroyPipelineLayout(device->getHandle(), layout, nullptr);
}

VkDescriptorSet Pipeline::setForFrame(const Descriptor& descriptor, uint32_t frameIndex) {
  return descriptor.getSet(setIndexForFrame(frameIndex, descriptor.getSetCount()));
}

std::vector<std::pair<uint32_t, VkDescriptorSet>> Pipeline::descriptorSetsForFrame(uint32_t frameIndex) const {
  std::vector<std::pair<uint32_t, VkDescriptorSet>> sets;
  sets.reserve(descriptors.size());
  for (const auto& [setNumber, descriptor] : descriptors)
    sets.emplace_back(setNumber, setForFrame(*descriptor, frameIndex));
  return sets;
}

void Pipeline::bind(FrameContext& frame, const vk::CommandBuffer& cmd) const {
  // Only the pipeline is compared, so boundPipeline must be reset when a new command buffer
  // starts, or nothing is bound there.
  if (frame.boundPipeline == this)
    return;
  const VkCommandBuffer commandBuffer = cmd;
  vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, handle);
  for (const auto& [setNumber, descriptor] : descriptors) {
    const VkDescriptorSet set = setForFrame(*descriptor, frame.frameIndex);
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, setNumber, 1, &set, 0, nullptr);
  }
  frame.boundPipeline = this;
}

void Pipeline::pushConstants(const void* data, const vk::CommandBuffer& cmd, uint32_t rangeIndex) const {
  if (rangeIndex >= pushConstantRanges.size())
    fatalError(fmt::format("Invalid PushConstantRange index: {}, the Pipeline ({}) was created with {} range(s).",
                           rangeIndex, name, pushConstantRanges.size()));
  const VkPushConstantRange& range = pushConstantRanges[rangeIndex];
  // Reads range.size bytes from `data`, so the caller's block must be at least that large.
  vkCmdPushConstants(cmd, layout, range.stageFlags, range.offset, range.size, data);
}

} // namespace orvo::rhi
