#include "TerrainBake.h"

#include "ObjectPushConstants.h"
#include "RaceObject.h"
#include "RacePipelines.h"
#include "framework/ShadowCascades.h"
#include "framework/rhi/FatalError.h"
#include "framework/rhi/PipelineBuilder.h"

namespace orvo {

namespace {

void depthBarrier(VkCommandBuffer commandBuffer, VkImage image, VkPipelineStageFlags2 srcStage,
                  VkAccessFlags2 srcAccess, VkImageLayout oldLayout, VkPipelineStageFlags2 dstStage,
                  VkAccessFlags2 dstAccess, VkImageLayout newLayout) {
  const VkImageMemoryBarrier2 barrier{.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2,
                                      .srcStageMask = srcStage,
                                      .srcAccessMask = srcAccess,
                                      .dstStageMask = dstStage,
                                      .dstAccessMask = dstAccess,
                                      .oldLayout = oldLayout,
                                      .newLayout = newLayout,
                                      .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                      .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                      .image = image,
                                      .subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1}};
  const VkDependencyInfo dependency{
      .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .imageMemoryBarrierCount = 1, .pImageMemoryBarriers = &barrier};
  vkCmdPipelineBarrier2(commandBuffer, &dependency);
}

} // namespace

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
  const FrameContext firstFrame{};
  context.immediateSubmit([&](const vk::CommandBuffer& cmd) {
    const VkCommandBuffer commandBuffer = cmd;
    depthBarrier(commandBuffer, image->getHandle(), VK_PIPELINE_STAGE_2_NONE, 0, VK_IMAGE_LAYOUT_UNDEFINED,
                 VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT, VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                 VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL);
    const VkViewport viewport{
        0.0f, 0.0f, static_cast<float>(kTerrainShadowResolution), static_cast<float>(kTerrainShadowResolution),
        0.0f, 1.0f};
    const VkRect2D area{{0, 0}, {kTerrainShadowResolution, kTerrainShadowResolution}};
    vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
    vkCmdSetScissor(commandBuffer, 0, 1, &area);
    const VkRenderingAttachmentInfo depthAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
                                                    .imageView = image->getImageView(),
                                                    .imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                                                    .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                                    .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
                                                    .clearValue = {.depthStencil = {1.0f, 0}}};
    const VkRenderingInfo rendering{.sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
                                    .renderArea = area,
                                    .layerCount = 1,
                                    .pDepthAttachment = &depthAttachment};
    vkCmdBeginRendering(commandBuffer, &rendering);
    pipeline->bind(firstFrame, cmd);
    pipeline->pushConstants(&block, cmd, 0);
    drawMesh(*inputs.grid, commandBuffer);
    vkCmdEndRendering(commandBuffer);
    depthBarrier(commandBuffer, image->getHandle(), VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT,
                 VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                 VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, VK_ACCESS_2_SHADER_READ_BIT,
                 VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  });
  return image;
}

} // namespace orvo
