#include "TerrainBake.h"

#include "DepthPass.h"
#include "ObjectPushConstants.h"
#include "RaceObject.h"
#include "RacePipelines.h"
#include "framework/ShadowCascades.h"
#include "framework/rhi/FatalError.h"
#include "framework/rhi/PipelineBuilder.h"

namespace orvo {

glm::mat4 terrainBakeMatrix() {
  return wholeWorldShadowMatrix(glm::normalize(kSunDirection));
}

std::shared_ptr<rhi::Image> bakeTerrainShadow(rhi::VulkanContext& context, const TerrainBakeInputs& inputs) {
  auto created = rhi::Image::create({.width = kTerrainShadowResolution,
                                     .height = kTerrainShadowResolution,
                                     .usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                                     .format = kDepthFormat,
                                     .generateMipmaps = false,
                                     .name = "GlobalTerrainShadowMap",
                                     .device = context.getDevice()});
  if (!created)
    fatalError("Failed to create the terrain shadow map: {}", created.error());
  auto image = *created;

  const auto pipeline =
      rhi::PipelineBuilder()
          .setName("TerrainBakePipeline")
          .addDescriptor(0, inputs.scene)
          .addDescriptor(1, inputs.heightmap)
          .addDescriptor(2, inputs.heightmapTexture)
          .addPushConstantRange({VK_SHADER_STAGE_ALL_GRAPHICS, 0, sizeof(ObjectPushConstants)})
          .addMeshVertexInput(0)
          .addShader({"assets/shaders/terrain.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
          .addShader({"assets/shaders/terrain.tesc.glsl", VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT, "main"})
          .addShader({"assets/shaders/terrain.tese.glsl", VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT, "main"})
          .setPatchControlPoints(4)
          .setDepthFormat(kDepthFormat)
          .configure([](rhi::GraphicsPipelineState& state) {
            state.depthStencil.depthTestEnable = VK_TRUE;
            state.depthStencil.depthWriteEnable = VK_TRUE;
            state.depthStencil.depthCompareOp = VK_COMPARE_OP_LESS_OR_EQUAL;
          })
          .build(context.getDevice());

  const ObjectPushConstants block{.model = terrainBakeMatrix() * inputs.terrainModel,
                                  .baseColor = glm::vec4(0.0f),
                                  .material = glm::vec4(0.0f),
                                  .reserved = 0,
                                  .textureSlot = 0,
                                  .bakePass = 1};
  // The bake runs before any frame: every set it binds is the first of its descriptor.
  FrameContext firstFrame{};
  context.immediateSubmit([&](const vk::CommandBuffer& cmd) {
    const VkCommandBuffer commandBuffer = cmd;
    const VkImageSubresourceRange depth{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    rhi::recordBarrier(commandBuffer,
                       rhi::imageBarrier(image->getHandle(), depth,
                                         {VK_IMAGE_LAYOUT_UNDEFINED, 0, VK_PIPELINE_STAGE_2_NONE}, kDepthWriteState));
    beginDepthOnlyRendering(commandBuffer, image->getImageView(), kTerrainShadowResolution);
    firstFrame.commandBuffer = cmd;
    pipeline->bind(firstFrame, cmd);
    pipeline->pushConstants(&block, cmd, 0);
    inputs.grid->recordDraw(firstFrame);
    vkCmdEndRendering(commandBuffer);
    rhi::recordBarrier(commandBuffer,
                       rhi::imageBarrier(image->getHandle(), depth, kDepthWrittenState, kDepthShaderReadState));
  });
  return image;
}

} // namespace orvo
