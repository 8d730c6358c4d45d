#pragma once

#include "Descriptor.h"
#include "Device.h"
#include "FrameContext.h"
#include "Vulkan.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvo::rhi {

// Set number -> descriptor attached there.
using DescriptorMap = std::unordered_map<uint32_t, std::shared_ptr<Descriptor>>;

// A graphics pipeline with its layout. It keeps its descriptors alive and remembers them and its
// push-constant ranges, so drawing code only calls bind and pushConstants. Built by PipelineBuilder.
class Pipeline {
public:
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Binds the pipeline and, for every attached descriptor, the set this frame slot uses; nothing
  // when the frame's command buffer has this pipeline bound already.
  void bind(FrameContext& frame, const vk::CommandBuffer& cmd) const;
  // Pushes `data` through the range declared at `rangeIndex` (its offset, size and stages).
  void pushConstants(const void* data, const vk::CommandBuffer& cmd, uint32_t rangeIndex) const;

  // (set number, descriptor set) for every attached descriptor as bind records them for `frameIndex`.
  std::vector<std::pair<uint32_t, VkDescriptorSet>> descriptorSetsForFrame(uint32_t frameIndex) const;

  VkPipeline getHandle() const { return handle; }
  VkPipelineLayout getLayout() const { return layout; }
  const std::string& getName() const { return name; }
  const std::vector<VkPushConstantRange>& getPushConstantRanges() const { return pushConstantRanges; }
  const DescriptorMap& getDescriptors() const { return descriptors; }

private:
  friend class PipelineBuilder;
  explicit Pipeline(std::shared_ptr<Device> device);
  static VkDescriptorSet setForFrame(const Descriptor& descriptor, uint32_t frameIndex);

  std::shared_ptr<Device> device;
  VkPipeline handle = VK_NULL_HANDLE;
  VkPipelineLayout layout = VK_NULL_HANDLE;
  std::vector<VkPushConstantRange> pushConstantRanges;
  DescriptorMap descriptors;
  std::string name;
};

} // namespace orvo::rhi
