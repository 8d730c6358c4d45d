#include "TerrainBake.h"

#include "ObjectPushConstants.h"
#include "RaceObject.h"
#include "RacePipelines.h"
#include "framework/FatalError.h"
#include "framework/ShadowCascades.h"
#include "framework/rhi/Buffer.h"
#include "framework/rhi/PipelineBuilder.h"

#include <algorithm>

namespace orvo {

namespace {

// The CPU driver tessellates each draw's patches into one output buffer that it grows patch by
// patch. The bake splits every patch finest, so one draw of the whole grid grows that buffer to
// hundreds of megabytes; under AddressSanitizer, whose allocator moves a block on every growth,
// that alone took over a minute where the plain build takes a second. A few patches a draw keep
// every buffer small, and the depth written is the same in any order.
constexpr uint32_t kBakePatchesPerDraw = 4;

void recordGridInSmallDraws(VkCommandBuffer commandBuffer, const Geometry& grid) {
  const VkBuffer vertexBuffer = grid.getVertexBuffer()->getHandle();
  const VkDeviceSize offset = 0;
  vkCmdBindVertexBuffers(commandBuffer, 0, 1, &vertexBuffer, &offset);
  vkCmdBindIndexBuffer(commandBuffer, grid.getIndexBuffer()->getHandle(), 0, VK_INDEX_TYPE_UINT32);
  const auto indexCount = static_cast<uint32_t>(grid.getIndices().size());
  const uint32_t perDraw = kBakePatchesPerDraw * grid.getPatchControlPoints();
  for (uint32_t first = 0; first < indexCount; first += perDraw)
    vkCmdDrawIndexed(commandBuffer, std::min(perDraw, indexCount - first), 1, first, 0, 0);
}

} // namespace

glm::mat4 terrainBakeMatrix() {
  return wholeWorldShadowMatrix(glm::normalize(kSunDirection));
}

TerrainShadowBake::TerrainShadowBake(rhi::VulkanContext& context, const TerrainBakeInputs& inputs)
    : target({.format = rhi::kDepthFormat,
              .usage = VK_IMAGE_USAGE_SAMPLED_BIT,
              .name = "GlobalTerrainShadowMap",
              .device = context.getDevice()},
             {kTerrainShadowResolution, kTerrainShadowResolution}),
      pipeline(valueOrFatal(
          addTerrainTessellation(rhi::PipelineBuilder()
                                     .setName("TerrainBakePipeline")
                                     .addDescriptor(0, inputs.scene)
                                     .addDescriptor(1, inputs.heightmap)
                                     .addDescriptor(2, inputs.heightmapTexture)
                                     .addPushConstantRange(
                                         {VK_SHADER_STAGE_ALL_GRAPHICS, 0, sizeof(ObjectPushConstants)})
                                     .addMeshVertexInput(0))
              .setDepthFormat(rhi::kDepthFormat)
              .configure([](rhi::GraphicsPipelineState& state) {
                state.depthStencil.depthTestEnable = VK_TRUE;
                state.depthStencil.depthWriteEnable = VK_TRUE;
                state.depthStencil.depthCompareOp = VK_COMPARE_OP_LESS_OR_EQUAL;
              })
              .build(context.getDevice()))),
      drawing(submit(context, inputs.terrainModel, *inputs.grid)) {}

rhi::PendingSubmission TerrainShadowBake::submit(rhi::VulkanContext& context, const glm::mat4& terrainModel,
                                                 const Geometry& grid) {
  const ObjectPushConstants block{.model = terrainBakeMatrix() * terrainModel,
                                  .baseColor = glm::vec4(0.0f),
                                  .material = glm::vec4(0.0f),
                                  .reserved = 0,
                                  .textureSlot = 0,
                                  .bakePass = 1};
  // The bake runs before any frame: every set it binds is the first of its descriptor.
  FrameContext firstFrame{};
  return context.submit([&](const vk::CommandBuffer& cmd) {
    const VkCommandBuffer commandBuffer = cmd;
    target.transition(commandBuffer, rhi::kDepthAttachmentState, rhi::Contents::Discard);
    target.beginDepthRendering(commandBuffer);
    firstFrame.commandBuffer = cmd;
    pipeline->bind(firstFrame, cmd);
    pipeline->pushConstants(&block, cmd, 0);
    recordGridInSmallDraws(commandBuffer, grid);
    vkCmdEndRendering(commandBuffer);
    target.transition(commandBuffer, rhi::kFragmentSampledState);
  });
}

std::shared_ptr<rhi::Image> TerrainShadowBake::finish() && {
  drawing.wait();
  // Baked once, the image follows no size from here on.
  return std::move(target).release();
}

} // namespace orvo
