/*
 * Gathers the description of a graphics pipeline through chained setters and turns it into a
 * Vulkan pipeline, singly or several at a time on threads. The setters only change the builder's
 * members. build then checks the set numbers, compiles the shaders and creates the layout before
 * the pipeline that refers to it. Mistakes of the caller stop the program, while shader and Vulkan
 * failures come back as an Error.
 */
#include "PipelineBuilder.h"

#include "framework/FatalError.h"
#include "ShaderCompiler.h"
#include "Vertex.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <future>

namespace orvo::rhi {

std::vector<uint32_t> descriptorSetNumbers(const DescriptorMap& descriptors) {
  std::vector<uint32_t> numbers;
  numbers.reserve(descriptors.size());
  for (const auto& entry : descriptors)
    numbers.push_back(entry.first);
  // The map yields its keys in no fixed order, while the gap check and the layout array both rely
  // on ascending numbers.
  std::ranges::sort(numbers);
  return numbers;
}

// Map keys are unique, so in a sorted list without gaps each number equals its position. For {0,
// 1, 3} position 2 holds 3 and the result is 2; {1} gives 0, and an empty list gives nothing.
std::optional<uint32_t> firstMissingSetNumber(std::span<const uint32_t> sortedSetNumbers) {
  for (uint32_t expected = 0; expected < sortedSetNumbers.size(); ++expected) {
    if (sortedSetNumbers[expected] != expected)
      return expected;
  }
  return std::nullopt;
}

PipelineBuilder& PipelineBuilder::setName(std::string_view pipelineName) {
  name = pipelineName;
  return *this;
}

PipelineBuilder& PipelineBuilder::addShader(const ShaderInfo& shader) {
  shaders.push_back({std::string(shader.filePath), shader.stage, std::string(shader.entryPoint)});
  return *this;
}

std::vector<ShaderInfo> PipelineBuilder::getShaders() const {
  std::vector<ShaderInfo> infos;
  infos.reserve(shaders.size());
  // The infos view strings held in `shaders`, so adding a shader or destroying the builder can
  // leave them dangling.
  for (const OwnedShader& shader : shaders)
    infos.push_back({shader.filePath, shader.stage, shader.entryPoint});
  return infos;
}

PipelineBuilder& PipelineBuilder::addPushConstantRange(const VkPushConstantRange& range) {
  pushConstantRanges.push_back(range);
  return *this;
}

PipelineBuilder& PipelineBuilder::addDescriptor(uint32_t set, const std::shared_ptr<Descriptor>& descriptor) {
  descriptors.insert_or_assign(set, descriptor);
  return *this;
}

PipelineBuilder& PipelineBuilder::addMeshVertexInput(uint32_t binding) {
  // With a base of -1, steps 1 to 3 give locations 0, 1 and 2, and the base then moves to 2, so a
  // second call goes on at 3. The lambda reads the base by reference, so it is raised only after
  // the last attribute.
  const auto location = [&](int32_t step) { return static_cast<uint32_t>(state.vertexLocationBase + step); };
  state.vertexAttributes.push_back({location(1), binding, VK_FORMAT_R32G32B32_SFLOAT, offsetof(Vertex, position)});
  state.vertexAttributes.push_back({location(2), binding, VK_FORMAT_R32G32B32_SFLOAT, offsetof(Vertex, normal)});
  state.vertexAttributes.push_back({location(3), binding, VK_FORMAT_R32G32_SFLOAT, offsetof(Vertex, textureCoord)});
  state.vertexBindings.push_back({binding, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX});
  state.vertexLocationBase += 3;
  return *this;
}

PipelineBuilder& PipelineBuilder::addColorAttachment(VkFormat format,
                                                     const VkPipelineColorBlendAttachmentState& blend) {
  state.colorFormats.push_back(format);
  state.colorBlendAttachments.push_back(blend);
  return *this;
}

PipelineBuilder& PipelineBuilder::setDepthFormat(VkFormat format) {
  state.depthFormat = format;
  return *this;
}

PipelineBuilder& PipelineBuilder::setCullMode(VkCullModeFlags mode) {
  state.rasterization.cullMode = mode;
  return *this;
}

PipelineBuilder& PipelineBuilder::setPolygonMode(VkPolygonMode mode) {
  state.rasterization.polygonMode = mode;
  return *this;
}

PipelineBuilder& PipelineBuilder::setPatchControlPoints(uint32_t n) {
  state.inputAssembly.topology = VK_PRIMITIVE_TOPOLOGY_PATCH_LIST;
  state.tessellation.patchControlPoints = n;
  return *this;
}

PipelineBuilder& PipelineBuilder::setDepthBias(bool enable) {
  state.rasterization.depthBiasEnable = enable ? VK_TRUE : VK_FALSE;
  // Once this state is dynamic the bias values come from the command buffer, so vkCmdSetDepthBias
  // has to be recorded before drawing.
  if (enable)
    state.dynamicStates.push_back(VK_DYNAMIC_STATE_DEPTH_BIAS);
  return *this;
}

PipelineBuilder& PipelineBuilder::configure(const std::function<void(GraphicsPipelineState&)>& edit) {
  edit(state);
  return *this;
}

std::expected<std::unique_ptr<Pipeline>, Error> PipelineBuilder::build(std::shared_ptr<Device> device) {
  if (!device)
    fatalError("Device is null");
  // The constructor is private and open to this class as a friend, so std::make_unique could not
  // call it. Each early return below destroys the object together with what it holds so far.
  std::unique_ptr<Pipeline> pipeline(new Pipeline(device));
  const vk::Device vkDevice(device->getHandle());

  const std::vector<uint32_t> setNumbers = descriptorSetNumbers(descriptors);
  if (const auto missing = firstMissingSetNumber(setNumbers))
    fatalError(fmt::format("Pipeline ({}) has descriptor set {} but no set {}: set numbers must run 0, 1, 2, ... "
                           "without gaps.",
                           name, setNumbers.back(), *missing));
  std::vector<VkDescriptorSetLayout> setLayouts;
  setLayouts.reserve(setNumbers.size());
  // A layout's position in this array is the set number Vulkan gives it, which is why gaps were
  // refused above.
  for (const uint32_t set : setNumbers)
    setLayouts.push_back(descriptors.at(set)->getLayout());

  // Runs after the setters, whose push_back calls can move the storage of the state's vectors, and
  // before the create infos are made from the state.
  linkStatePointers(state);

  // The modules are destroyed when `stages` goes out of scope: the pipeline no longer needs them.
  const auto stages = createShaderStages(getShaders(), device.get());
  if (!stages)
    return std::unexpected(stages.error());
  std::vector<VkPipelineShaderStageCreateInfo> stageInfos;
  stageInfos.reserve(stages->size());
  // The copied infos still refer to the modules that `stages` owns, so `stages` has to live until
  // the pipeline is created.
  for (const ShaderStage& stage : *stages)
    stageInfos.push_back(stage.stageInfo);

  const VkPipelineLayoutCreateInfo layoutInfo{.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO,
                                              .setLayoutCount = static_cast<uint32_t>(setLayouts.size()),
                                              .pSetLayouts = setLayouts.data(),
                                              .pushConstantRangeCount =
                                                  static_cast<uint32_t>(pushConstantRanges.size()),
                                              .pPushConstantRanges = pushConstantRanges.data()};
  // What was made before a refusal goes with the pipeline object.
  try {
    pipeline->layout = vkDevice.createPipelineLayout(vk::PipelineLayoutCreateInfo(layoutInfo));
    device->setDebugName(VK_OBJECT_TYPE_PIPELINE_LAYOUT, reinterpret_cast<uint64_t>(pipeline->layout),
                         fmt::format("{}-Layout", name));
    // Dynamic rendering has no render pass, so the attachment formats reach the driver through
    // this struct. It is passed by address and must outlive the create call.
    const VkPipelineRenderingCreateInfo rendering = renderingCreateInfo(state);
    const VkGraphicsPipelineCreateInfo createInfo =
        graphicsPipelineCreateInfo(state, stageInfos, pipeline->layout, &rendering);
    // The null argument means no pipeline cache. Error codes are thrown, so `value` is read only
    // when the call did not fail.
    pipeline->handle = vkDevice.createGraphicsPipeline(nullptr, vk::GraphicsPipelineCreateInfo(createInfo)).value;
  } catch (const vk::SystemError& error) {
    return std::unexpected(
        Error{.what = fmt::format("Pipeline {}", name),
              .result = static_cast<VkResult>(error.code().value()),
              .message = fmt::format("Failed to create the pipeline {}: {}", name, errorText(error.what()))});
  }

  // Copies, so the builder keeps its own description; the copied map shares the descriptors with
  // it.
  pipeline->descriptors = descriptors;
  pipeline->pushConstantRanges = pushConstantRanges;
  pipeline->name = name;
  device->setDebugName(VK_OBJECT_TYPE_PIPELINE, reinterpret_cast<uint64_t>(pipeline->handle), name);
  return pipeline;
}

std::expected<std::vector<std::unique_ptr<Pipeline>>, Error> buildPipelines(std::vector<PipelineBuilder> builders,
                                                                            const std::shared_ptr<Device>& device) {
  std::vector<std::future<std::expected<std::unique_ptr<Pipeline>, Error>>> builds;
  builds.reserve(builders.size());
  // Each task holds references to its builder and to `device`, so `builders` must not grow or
  // shrink while they run. A builder is touched by one thread only, as build changes its state.
  for (PipelineBuilder& builder : builders)
    builds.push_back(std::async(std::launch::async, [&builder, &device] { return builder.build(device); }));
  // Every build is waited for, so none outlives its builder.
  std::vector<std::expected<std::unique_ptr<Pipeline>, Error>> results;
  results.reserve(builds.size());
  // get() rethrows what a build threw. The futures not yet read then still block in their
  // destructors until their threads end, before `builders` is destroyed.
  for (auto& build : builds)
    results.push_back(build.get());
  std::vector<std::unique_ptr<Pipeline>> pipelines;
  pipelines.reserve(results.size());
  // If the second and fourth builders fail, the second one's error is returned, and the pipelines
  // that did succeed are destroyed with the vectors.
  for (auto& result : results) {
    if (!result)
      return std::unexpected(std::move(result.error()));
    pipelines.push_back(std::move(*result));
  }
  return pipelines;
}

} // namespace orvo::rhi
