/*
 * Draws the depth of the scene's shadow casters, as the sun sees them, into one image layer per
 * cascade. The constructor makes the image at full resolution, its sampler and the pipeline, and
 * takes the scene's descriptor for the latter, so the scene must have that ready first.
 * recordShadowPass then walks the cascades the scene wants drawn and draws the objects that pass
 * both castsShadow and reachesCascade. setResolution swaps the image between frames and points the
 * scene at the new one.
 */
#include "ShadowMap.h"

#include "ObjectPushConstants.h"
#include "RaceObject.h"
#include "RaceObjectKinds.h"
#include "RacePipelines.h"
#include "framework/FatalError.h"
#include "framework/Geometry.h"
#include "framework/rhi/PipelineBuilder.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// How far the object's mesh reaches from its position, its scale included.
float reachOf(const GameObject& object) {
  // Mirrored objects have a negative scale, so the sign is dropped before the largest axis is
  // picked. That axis bounds the mesh whichever way it is turned: a reach of 2 with scale (1, -3,
  // 2) gives 6.
  const glm::vec3 scale = glm::abs(object.getScale());
  return object.getMesh()->getReach() * std::max({scale.x, scale.y, scale.z});
}

} // namespace

// The parameter is moved into context first, so target must read the device through the member.
// This relies on context being declared before target in the class.
ShadowMap::ShadowMap(std::shared_ptr<rhi::VulkanContext> vulkanContext, Scene& scene)
    : context(std::move(vulkanContext)),
      target({.format = rhi::kDepthFormat,
              .usage = VK_IMAGE_USAGE_SAMPLED_BIT,
              .layers = cascadeCount,
              .name = "ShadowMap_Image",
              .device = context->getDevice()},
             {kFullResolution, kFullResolution}) {
  const auto device = context->getDevice();
  // Outside the layer the border supplies depth 1.0, and a reference depth up to 1.0 passes
  // LESS_OR_EQUAL, so places the map does not cover count as lit.
  sampler = std::make_unique<rhi::Sampler>(device,
                                           VkSamplerCreateInfo{.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO,
                                                               .magFilter = VK_FILTER_LINEAR,
                                                               .minFilter = VK_FILTER_LINEAR,
                                                               .mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST,
                                                               .addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER,
                                                               .addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER,
                                                               .addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER,
                                                               .mipLodBias = 0.0f,
                                                               .anisotropyEnable = VK_FALSE,
                                                               .maxAnisotropy = 1.0f,
                                                               .compareEnable = VK_TRUE,
                                                               .compareOp = VK_COMPARE_OP_LESS_OR_EQUAL,
                                                               .minLod = 0.0f,
                                                               .maxLod = 0.0f,
                                                               .borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE});

  // There is no fragment shader, as only depth is written. Culling front faces stores the far side
  // of closed meshes, which keeps sunlit surfaces from shadowing themselves.
  pipeline = valueOrFatal(rhi::PipelineBuilder()
                              .setName("ShadowPipeline")
                              .addDescriptor(0, scene.getDescriptor())
                              .addPushConstantRange({VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(ObjectPushConstants)})
                              .addMeshVertexInput(0)
                              .addShader({"assets/shaders/shadow.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
                              .setDepthFormat(rhi::kDepthFormat)
                              .setCullMode(VK_CULL_MODE_FRONT_BIT)
                              .setDepthBias(true)
                              .build(device));
}

void ShadowMap::setResolution(uint32_t size, Scene& scene, const rhi::GpuIdle& gpuIdle) {
  if (!target.follow({size, size}, gpuIdle))
    return;
  // The scene's set still refers to the old image, so it has to be rewritten before a frame
  // samples it.
  scene.setShadowMap(target.getImage(), sampler->getHandle());
}

bool ShadowMap::castsShadow(const GameObject& object) {
  // The mesh test comes first and also protects recordShadowPass, which uses the mesh of whatever
  // passes here without checking it again.
  return object.getMesh() && castsShadowByName(object.getName());
}

bool ShadowMap::reachesCascade(const glm::mat4& lightViewProjection, const glm::vec3& center, float radius) {
  // An orthographic projection leaves w at 1, so clip can be compared with the box without a
  // divide.
  const glm::vec4 clip = lightViewProjection * glm::vec4(center, 1.0f);
  // Under an orthographic projection the sphere's extent along each output axis is its radius times
  // the length of that row of the matrix.
  const glm::mat4 rows = glm::transpose(lightViewProjection);
  // A row of length 0.01 turns a radius of 50 into an extent of 0.5, so centres up to 1.5 from the
  // middle still pass on that axis.
  const glm::vec3 extent = radius * glm::vec3(glm::length(glm::vec3(rows[0])), glm::length(glm::vec3(rows[1])),
                                              glm::length(glm::vec3(rows[2])));
  // Each axis is tested alone, so a sphere just off a corner of the box may pass without touching
  // it. That costs a needless draw but never loses a shadow.
  return std::abs(clip.x) <= 1.0f + extent.x && std::abs(clip.y) <= 1.0f + extent.y && clip.z >= -extent.z &&
         clip.z <= 1.0f + extent.z;
}

void ShadowMap::recordShadowPass(FrameContext& frame, Scene& scene) {
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  // Constant factor 1, no clamp, slope factor 1.5: surfaces steep to the light are pushed back
  // further. The pipeline has depth bias enabled and takes the amounts from here.
  vkCmdSetDepthBias(commandBuffer, 1.0f, 0.0f, 1.5f);
  pipeline->bind(frame, frame.commandBuffer);

  // Layers beyond the cascades in use are left as they are: no shader reads them. So are those of
  // the cascades the scene keeps this frame, which it reads with the matrices they were drawn with.
  for (uint32_t cascade = 0; cascade < scene.getShadowCascades(); ++cascade) {
    // The skip must come before rendering begins, because beginning clears the layer and would
    // wipe a cascade that is being kept.
    if (!scene.isCascadeDrawn(cascade))
      continue;
    target.beginDepthRendering(commandBuffer, cascade);
    const glm::mat4& light = scene.getSun().cascadeViewProjections[cascade];
    for (const auto& object : scene.getObjects()) {
      // castsShadow has to stay on the left: reachOf dereferences the mesh and must not run for an
      // object without one.
      if (!castsShadow(*object) || !reachesCascade(light, object->getPosition(), reachOf(*object)))
        continue;
      // textureSlot carries the cascade's index here rather than a texture, and the block holds
      // only the object's own matrix, not the light's.
      const ObjectPushConstants block{.model = object->modelMatrix(),
                                      .baseColor = {0.8f, 0.8f, 0.8f, 1.0f},
                                      .material = glm::vec4(0.0f),
                                      .reserved = 0,
                                      .textureSlot = static_cast<int32_t>(cascade),
                                      .bakePass = 0};
      pipeline->pushConstants(&block, frame.commandBuffer, 0);
      object->getMesh()->recordDraw(frame);
    }
    vkCmdEndRendering(commandBuffer);
  }
}

} // namespace orvo
