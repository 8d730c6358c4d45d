/*
 * Checks the pipeline builder in two stages. The first tests read back the state that the chained
 * setters collected and the Vulkan structures derived from it, without building a pipeline. The
 * later ones compile shaders and build on the test device, then check what the pipeline keeps from
 * the builder: its name, push constant ranges and descriptors, and which set each frame slot
 * binds. The death tests at the end cover misuse that stops the program instead of returning an
 * error.
 */
#include "framework/rhi/PipelineBuilder.h"

#include "GpuTestContext.h"
#include "TestShaders.h"
#include "framework/rhi/Vertex.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace orvo::rhi {
namespace {

using test::testDevice;

using test::kOpaqueBlend;
using test::kShaderDir;

const std::string triangleVertex = kShaderDir + "/triangle.vert.glsl";
const std::string triangleFragment = kShaderDir + "/triangle.frag.glsl";

// Makes setCount copies of a set that holds one uniform buffer at binding 0. A failed creation
// throws from value(), so a test never goes on with a null descriptor.
std::shared_ptr<Descriptor> uniformDescriptor(const char* name, uint32_t setCount,
                                              VkShaderStageFlags stages = VK_SHADER_STAGE_VERTEX_BIT) {
  return Descriptor::create({.bindings = {{.binding = 0,
                                           .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                                           .descriptorCount = 1,
                                           .stageFlags = stages}},
                             .setCount = setCount,
                             .name = name,
                             .device = testDevice()})
      .value();
}

// The pipeline of triangle.*.glsl: mesh vertices, a uniform block at set 0, a fragment push constant.
PipelineBuilder trianglePipeline(const char* name, uint32_t setCount = 1) {
  // The push constant range is 16 bytes, the size of the four floats that the push test passes.
  // Callers get the builder by value and can still add to it before building.
  PipelineBuilder builder;
  builder.setName(name)
      .addShader({triangleVertex, VK_SHADER_STAGE_VERTEX_BIT, "main"})
      .addShader({triangleFragment, VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
      .addPushConstantRange({VK_SHADER_STAGE_FRAGMENT_BIT, 0, 16})
      .addDescriptor(0, uniformDescriptor("Placement", setCount))
      .addMeshVertexInput(0)
      .addColorAttachment(VK_FORMAT_R8G8B8A8_UNORM, kOpaqueBlend)
      .setDepthFormat(VK_FORMAT_D32_SFLOAT)
      .setCullMode(VK_CULL_MODE_NONE);
  return builder;
}

// Both stage orders are tried, so a builder that sorted by stage would fail one of them. Nothing
// is built here, so the shader names need not be real files.
TEST(PipelineBuilder, KeepsShadersAndRangesInCallOrder) {
  const std::array<std::pair<VkShaderStageFlagBits, VkShaderStageFlagBits>, 2> orders{
      {{VK_SHADER_STAGE_VERTEX_BIT, VK_SHADER_STAGE_FRAGMENT_BIT},
       {VK_SHADER_STAGE_FRAGMENT_BIT, VK_SHADER_STAGE_VERTEX_BIT}}};
  for (const auto& [first, second] : orders) {
    PipelineBuilder builder;
    builder.addShader({"first", first, "main"})
        .addShader({"second", second, "main"})
        .addPushConstantRange({VK_SHADER_STAGE_VERTEX_BIT, 0, 64})
        .addPushConstantRange({VK_SHADER_STAGE_FRAGMENT_BIT, 64, 16});
    ASSERT_EQ(builder.getShaders().size(), 2u);
    EXPECT_EQ(builder.getShaders()[0].stage, first);
    EXPECT_EQ(builder.getShaders()[1].stage, second);
    EXPECT_EQ(builder.getPushConstantRanges()[0].offset, 0u);
    EXPECT_EQ(builder.getPushConstantRanges()[1].offset, 64u);
  }
}

// The sets go in as 2, 0, 1 and then 1 again. The numbers must come out ascending, and the second
// set 1 must take the place of the first without adding an entry or disturbing its neighbours.
TEST(PipelineBuilder, SortsSetsAndReplacesAnAttachedSet) {
  const auto set0 = uniformDescriptor("Set0", 1);
  const auto set1 = uniformDescriptor("Set1", 1);
  const auto set2 = uniformDescriptor("Set2", 1);
  const auto replacement = uniformDescriptor("Replacement", 1);

  PipelineBuilder builder;
  builder.addDescriptor(2, set2).addDescriptor(0, set0).addDescriptor(1, set1).addDescriptor(1, replacement);
  EXPECT_EQ(descriptorSetNumbers(builder.getDescriptors()), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(builder.getDescriptors().size(), 3u);
  EXPECT_EQ(builder.getDescriptors().at(1), replacement);
  EXPECT_EQ(builder.getDescriptors().at(2), set2);
}

// In a sorted list without gaps each number equals its position, so the first mismatch is the
// missing one. In {0, 1, 3, 4} position 2 holds 3, so the answer is 2. An empty list has no gap,
// since a pipeline may use no sets.
TEST(PipelineBuilder, FindsGapsInSetNumbers) {
  struct Case {
    std::vector<uint32_t> sorted;
    std::optional<uint32_t> missing;
  };
  const std::array<Case, 5> cases{{
      {{}, std::nullopt},
      {{0, 1, 2}, std::nullopt},
      {{0, 2}, 1},
      {{1}, 0},
      {{0, 1, 3, 4}, 2},
  }};
  for (const Case& c : cases)
    EXPECT_EQ(firstMissingSetNumber(c.sorted), c.missing) << "sets of size " << c.sorted.size();
}

// Scissor and viewport are dynamic in both cases. The vectors are compared whole, so their order
// counts too and a bias state added while the bias is off would fail.
TEST(PipelineBuilder, DepthBiasAddsItsDynamicStateOnlyWhenOn) {
  struct Case {
    bool enable;
    std::vector<VkDynamicState> states;
  };
  const std::array<Case, 2> cases{{
      {true, {VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_DEPTH_BIAS}},
      {false, {VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_VIEWPORT}},
  }};
  for (const Case& c : cases) {
    PipelineBuilder builder;
    builder.setDepthBias(c.enable);
    EXPECT_EQ(builder.getState().dynamicStates, c.states);
    EXPECT_EQ(builder.getState().rasterization.depthBiasEnable, c.enable ? VK_TRUE : VK_FALSE);
  }
}

// Setting the control points also switches the topology to patches. The second builder has a
// control point count but keeps its default topology, and the tessellation pointer must then be
// null: the topology decides, not the count.
TEST(PipelineBuilder, TessellationStateOnlyForPatchLists) {
  PipelineBuilder patches;
  patches.setPatchControlPoints(4);
  EXPECT_EQ(patches.getState().inputAssembly.topology, VK_PRIMITIVE_TOPOLOGY_PATCH_LIST);
  const auto patchInfo = graphicsPipelineCreateInfo(patches.getState(), {}, VK_NULL_HANDLE, nullptr);
  ASSERT_NE(patchInfo.pTessellationState, nullptr);
  EXPECT_EQ(patchInfo.pTessellationState->patchControlPoints, 4u);

  PipelineBuilder triangles;
  triangles.configure([](GraphicsPipelineState& state) { state.tessellation.patchControlPoints = 3; });
  const auto triangleInfo = graphicsPipelineCreateInfo(triangles.getState(), {}, VK_NULL_HANDLE, nullptr);
  EXPECT_EQ(triangleInfo.pTessellationState, nullptr);
}

TEST(PipelineBuilder, MeshVertexInputIsTheVertexRecord) {
  PipelineBuilder builder;
  builder.addMeshVertexInput(0);
  // A reference into the builder's own state, so it also sees the attributes that the second mesh
  // input adds further down.
  const auto& attributes = builder.getState().vertexAttributes;
  ASSERT_EQ(attributes.size(), 3u);
  const std::array<std::pair<VkFormat, size_t>, 3> expected{
      {{VK_FORMAT_R32G32B32_SFLOAT, offsetof(Vertex, position)},
       {VK_FORMAT_R32G32B32_SFLOAT, offsetof(Vertex, normal)},
       {VK_FORMAT_R32G32_SFLOAT, offsetof(Vertex, textureCoord)}}};
  // Locations follow the order of the fields: position 0, normal 1, texture coordinate 2.
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(attributes[i].location, i);
    EXPECT_EQ(attributes[i].binding, 0u);
    EXPECT_EQ(attributes[i].format, expected[i].first);
    EXPECT_EQ(attributes[i].offset, expected[i].second);
  }
  ASSERT_EQ(builder.getState().vertexBindings.size(), 1u);
  EXPECT_EQ(builder.getState().vertexBindings[0].stride, sizeof(Vertex));
  EXPECT_EQ(builder.getState().vertexBindings[0].inputRate, VK_VERTEX_INPUT_RATE_VERTEX);

  // A second mesh input continues after the first one's locations instead of reusing them.
  builder.addMeshVertexInput(1);
  // Locations are shared by all bindings of a pipeline, so the second input takes 3 to 5 and only
  // its binding number changes.
  ASSERT_EQ(attributes.size(), 6u);
  for (uint32_t i = 3; i < 6; ++i) {
    EXPECT_EQ(attributes[i].location, i);
    EXPECT_EQ(attributes[i].binding, 1u);
  }
}

TEST(PipelineBuilder, LinkedStatePointsAtItsVectors) {
  PipelineBuilder builder;
  builder.addMeshVertexInput(0)
      .addColorAttachment(VK_FORMAT_R8G8B8A8_UNORM, kOpaqueBlend)
      .addColorAttachment(VK_FORMAT_R16G16B16A16_SFLOAT, kOpaqueBlend)
      .setDepthFormat(VK_FORMAT_D32_SFLOAT)
      .setDepthBias(true);
  // A copy has vectors of its own, so the pointers must be set after copying. Linking also has to
  // come after the last change to the vectors, because growth can move their storage and leave the
  // pointers dangling.
  GraphicsPipelineState state = builder.getState();
  linkStatePointers(state);
  EXPECT_EQ(state.colorBlend.attachmentCount, 2u);
  EXPECT_EQ(state.colorBlend.pAttachments, state.colorBlendAttachments.data());
  EXPECT_EQ(state.vertexInput.vertexAttributeDescriptionCount, 3u);
  EXPECT_EQ(state.vertexInput.pVertexAttributeDescriptions, state.vertexAttributes.data());
  EXPECT_EQ(state.vertexInput.vertexBindingDescriptionCount, 1u);
  // Scissor, viewport and the depth bias turned on above.
  EXPECT_EQ(state.dynamicState.dynamicStateCount, 3u);
  EXPECT_EQ(state.dynamicState.pDynamicStates, state.dynamicStates.data());

  const auto rendering = renderingCreateInfo(state);
  EXPECT_EQ(rendering.viewMask, 0u);
  EXPECT_EQ(rendering.colorAttachmentCount, 2u);
  // Formats keep the order in which the attachments were added, which must match the fragment
  // shader's output locations.
  EXPECT_EQ(rendering.pColorAttachmentFormats[1], VK_FORMAT_R16G16B16A16_SFLOAT);
  EXPECT_EQ(rendering.depthAttachmentFormat, VK_FORMAT_D32_SFLOAT);
  // D32 has no stencil part, so the stencil format stays undefined.
  EXPECT_EQ(rendering.stencilAttachmentFormat, VK_FORMAT_UNDEFINED);
}

// The function edits the state in place, so the polygon mode set before it must survive. Empty
// braces make an empty std::function, and calling that throws.
TEST(PipelineBuilder, ConfigureEditsTheStateAndRejectsAnEmptyFunction) {
  PipelineBuilder builder;
  builder.setPolygonMode(VK_POLYGON_MODE_LINE).configure([](GraphicsPipelineState& state) {
    state.depthStencil.depthCompareOp = VK_COMPARE_OP_GREATER_OR_EQUAL;
  });
  EXPECT_EQ(builder.getState().depthStencil.depthCompareOp, VK_COMPARE_OP_GREATER_OR_EQUAL);
  EXPECT_EQ(builder.getState().rasterization.polygonMode, VK_POLYGON_MODE_LINE);
  EXPECT_THROW(builder.configure({}), std::bad_function_call);
}

TEST(Pipeline, BuildsAndKeepsItsDescriptorsAndRanges) {
  auto builder = trianglePipeline("TrianglePipeline");
  // Taken before the build, to show that the pipeline holds this same descriptor and not a new
  // one.
  const auto descriptor = builder.getDescriptors().at(0);
  const auto built = builder.build(testDevice());
  ASSERT_TRUE(built) << built.error().message;
  // A reference, because the unique pointer inside the const result cannot be copied or moved out.
  const std::unique_ptr<Pipeline>& pipeline = *built;
  ASSERT_NE(pipeline, nullptr);
  EXPECT_NE(pipeline->getHandle(), VK_NULL_HANDLE);
  EXPECT_NE(pipeline->getLayout(), VK_NULL_HANDLE);
  EXPECT_EQ(pipeline->getName(), "TrianglePipeline");
  ASSERT_EQ(pipeline->getPushConstantRanges().size(), 1u);
  EXPECT_EQ(pipeline->getPushConstantRanges()[0].size, 16u);
  EXPECT_EQ(pipeline->getDescriptors().at(0), descriptor);
}

TEST(Pipeline, BuildsPatchListsAndDepthBiasAndSortedSets) {
  // Sets attached out of order, a tessellated patch list and a dynamic depth bias, all checked by
  // the validation layer against the real device. The shader paths are temporaries: the builder
  // must keep its own copies.
  PipelineBuilder builder;
  // Tessellation shaders are valid only with the patch list topology, which setPatchControlPoints
  // selects. Without that call the build would break the Vulkan rules.
  builder.setName("TessellatedPipeline")
      .addShader({kShaderDir + "/patch.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
      .addShader({kShaderDir + "/patch.tesc.glsl", VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT, "main"})
      .addShader({kShaderDir + "/patch.tese.glsl", VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT, "main"})
      .addShader({kShaderDir + "/patch.frag.glsl", VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
      .addDescriptor(2, uniformDescriptor("Set2", 1))
      .addDescriptor(0, uniformDescriptor("Set0", 1))
      .addDescriptor(1, uniformDescriptor("Set1", 1))
      .addMeshVertexInput(0)
      .addColorAttachment(VK_FORMAT_R8G8B8A8_UNORM, kOpaqueBlend)
      .setDepthFormat(VK_FORMAT_D32_SFLOAT)
      .setPatchControlPoints(4)
      .setPolygonMode(VK_POLYGON_MODE_LINE)
      .setDepthBias(true);
  const auto pipeline = builder.build(testDevice());
  ASSERT_TRUE(pipeline) << pipeline.error().message;
  EXPECT_NE((*pipeline)->getHandle(), VK_NULL_HANDLE);
}

// The set index is the frame slot modulo the number of sets. With three sets, slot 3 wraps to set
// 0; with two it uses set 1; a single set serves every slot.
TEST(Pipeline, BindsTheSetOfEachFrameSlot) {
  struct Case {
    uint32_t setCount;
    std::array<uint32_t, 4> setForFrame; // frame slots 0..3
  };
  const std::array<Case, 3> cases{{{1, {0, 0, 0, 0}}, {2, {0, 1, 0, 1}}, {3, {0, 1, 2, 0}}}};
  for (const Case& c : cases) {
    auto builder = trianglePipeline("PerFramePipeline", c.setCount);
    const auto descriptor = builder.getDescriptors().at(0);
    const auto pipeline = builder.build(testDevice());
    ASSERT_TRUE(pipeline) << pipeline.error().message;
    for (uint32_t frame = 0; frame < 4; ++frame) {
      // One pair per attached descriptor: the set number and the Vulkan set to bind for this slot.
      const auto sets = (*pipeline)->descriptorSetsForFrame(frame);
      ASSERT_EQ(sets.size(), 1u);
      EXPECT_EQ(sets[0].first, 0u);
      EXPECT_EQ(sets[0].second, descriptor->getSet(c.setForFrame[frame]))
          << c.setCount << " sets, frame slot " << frame;
    }
  }
}

using PipelineDeathTest = testing::Test;

// Range 0 is the only one declared, so index 1 is the first invalid one. The null command buffer
// is enough because the index is checked before anything is recorded. The expected text is a
// regular expression, hence the escaped brackets and dots.
TEST_F(PipelineDeathTest, PushingThroughAnUndeclaredRangeIsFatal) {
  auto builder = trianglePipeline("PhongPipeline");
  const auto pipeline = builder.build(testDevice());
  ASSERT_TRUE(pipeline) << pipeline.error().message;
  const std::array<float, 4> color{};
  EXPECT_DEATH(
      (*pipeline)->pushConstants(color.data(), vk::CommandBuffer{}, 1),
      "Invalid PushConstantRange index: 1, the Pipeline \\(PhongPipeline\\) was created with 1 range\\(s\\)\\.");
}

// The helper already attached set 0, so adding set 2 leaves a hole at 1. The message names both
// the set found and the number missing before it.
TEST_F(PipelineDeathTest, AGapInSetNumbersIsFatal) {
  auto builder = trianglePipeline("GappedPipeline");
  builder.addDescriptor(2, uniformDescriptor("Set2", 1));
  EXPECT_DEATH((void)builder.build(testDevice()), "Pipeline \\(GappedPipeline\\) has descriptor set 2 but no set 1");
}

// Unlike Image::create, which returns an error for a null device, the builder stops the program.
TEST_F(PipelineDeathTest, BuildingWithoutADeviceIsFatal) {
  auto builder = trianglePipeline("Orphan");
  EXPECT_DEATH((void)builder.build(nullptr), "Device is null");
}

} // namespace
} // namespace orvo::rhi
