#pragma once

#include "Descriptor.h"
#include "Device.h"
#include "Error.h"
#include "GraphicsPipelineState.h"
#include "Pipeline.h"
#include "ShaderInfo.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::rhi {

// The attached set numbers in ascending order: the position in this list is the set number
// Vulkan sees.
std::vector<uint32_t> descriptorSetNumbers(const DescriptorMap& descriptors);

// The first set number missing below the highest one in an ascending list, if any. A gap would
// silently shift every later set to a lower number than the shaders declare.
std::optional<uint32_t> firstMissingSetNumber(std::span<const uint32_t> sortedSetNumbers);

// Describes one graphics pipeline for dynamic rendering and builds it. Every setter returns the
// builder so calls chain; a builder is meant for a single build.
class PipelineBuilder {
public:
  // Pipeline name used in debug names and messages (default: empty).
  PipelineBuilder& setName(std::string_view name);
  // Appends a shader; the order of the calls is the order of the stages. The path and entry point
  // are copied, so they may come from temporaries.
  PipelineBuilder& addShader(const ShaderInfo& shader);
  // Appends a range; its index for Pipeline::pushConstants is its position.
  PipelineBuilder& addPushConstantRange(const VkPushConstantRange& range);
  // Attaches a descriptor at a set number, replacing one attached there before.
  PipelineBuilder& addDescriptor(uint32_t set, const std::shared_ptr<Descriptor>& descriptor);
  // Appends the mesh Vertex (position, normal, texture coordinate) at `binding`, at the
  // three locations after vertexLocationBase, which then moves to the last of them.
  PipelineBuilder& addMeshVertexInput(uint32_t binding);
  // Appends a colour attachment format with its blend state (default: no colour attachment).
  PipelineBuilder& addColorAttachment(VkFormat format, const VkPipelineColorBlendAttachmentState& blend);
  // Depth attachment format (default: none).
  PipelineBuilder& setDepthFormat(VkFormat format);
  // Rasterization cull mode (default: back faces).
  PipelineBuilder& setCullMode(VkCullModeFlags mode);
  // Rasterization polygon mode (default: fill).
  PipelineBuilder& setPolygonMode(VkPolygonMode mode);
  // Patch-list topology with `n` control points (default: triangle list).
  PipelineBuilder& setPatchControlPoints(uint32_t n);
  // Depth bias on or off (default: off); on also makes the bias a dynamic state.
  PipelineBuilder& setDepthBias(bool enable);
  // Lets `edit` change the state directly, now. An empty function throws std::bad_function_call.
  PipelineBuilder& configure(const std::function<void(GraphicsPipelineState&)>& edit);

  // Compiles the shaders and creates the layout and the pipeline; an error when a shader is missing
  // or does not compile, or Vulkan refuses the pipeline. No device, or descriptor sets with a gap, is
  // a bug in the caller and stops the program.
  std::expected<std::unique_ptr<Pipeline>, Error> build(std::shared_ptr<Device> device);

  const std::string& getName() const { return name; }
  // The shaders in call order, viewing the builder's own copies of their texts.
  std::vector<ShaderInfo> getShaders() const;
  const std::vector<VkPushConstantRange>& getPushConstantRanges() const { return pushConstantRanges; }
  const DescriptorMap& getDescriptors() const { return descriptors; }
  const GraphicsPipelineState& getState() const { return state; }

private:
  // A ShaderInfo whose texts the builder owns.
  struct OwnedShader {
    std::string filePath;
    VkShaderStageFlagBits stage;
    std::string entryPoint;
  };

  std::string name;
  std::vector<OwnedShader> shaders;
  std::vector<VkPushConstantRange> pushConstantRanges;
  DescriptorMap descriptors;
  GraphicsPipelineState state;
};

// Builds every pipeline at once, each on a thread of its own (compiling shaders is most of a
// pipeline's cost and needs nothing from the others). The pipelines come in the builders' order;
// the first builder's error, in that order, is the error.
std::expected<std::vector<std::unique_ptr<Pipeline>>, Error> buildPipelines(std::vector<PipelineBuilder> builders,
                                                                            const std::shared_ptr<Device>& device);

} // namespace orvo::rhi
