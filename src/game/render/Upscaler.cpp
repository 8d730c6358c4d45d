/*
 * Stretches a rendered picture over the window in one pass, sharpening more the lower the
 * picture's resolution. The constructor builds the sampler, the single descriptor set and the
 * pipeline once. setSource must run before the first draw, and again whenever the picture's image
 * is replaced, because it points the set at the image and keeps the extent that draw divides by.
 */
#include "Upscaler.h"

#include "framework/FatalError.h"
#include "framework/rhi/PipelineBuilder.h"

#include <algorithm>

namespace orvo {

Upscaler::Upscaler(std::shared_ptr<rhi::Device> upscaleDevice, VkFormat colorFormat)
    : device(std::move(upscaleDevice)) {
  // Linear filtering blends neighbouring texels as the picture is enlarged, and clamping keeps
  // samples at the border from wrapping round to the opposite side. The maximum level of 0 limits
  // sampling to the full-size level.
  sampler = std::make_unique<rhi::Sampler>(device,
                                           VkSamplerCreateInfo{.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO,
                                                               .magFilter = VK_FILTER_LINEAR,
                                                               .minFilter = VK_FILTER_LINEAR,
                                                               .mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST,
                                                               .addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                                               .addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                                               .addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                                               .maxAnisotropy = 1.0f,
                                                               .minLod = 0.0f,
                                                               .maxLod = 0.0f});
  auto created = rhi::Descriptor::create({.bindings = {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1,
                                                        VK_SHADER_STAGE_FRAGMENT_BIT, nullptr}},
                                          .setCount = 1,
                                          .name = "UpscaleDescriptor",
                                          .device = device});
  if (!created)
    fatalError("Failed to create the upscale descriptor: {}", created.error().message);
  descriptor = *created;
  // No vertex input is declared and culling is off, so the triangle's winding does not matter.
  // Only the fragment stage may read the push constants.
  pipeline = valueOrFatal(rhi::PipelineBuilder()
                              .setName("UpscalePipeline")
                              .addDescriptor(0, descriptor)
                              .addPushConstantRange({VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(UpscalePushConstants)})
                              .addShader({"assets/shaders/upscale.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
                              .addShader({"assets/shaders/upscale.frag.glsl", VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
                              .addColorAttachment(colorFormat, rhi::kOpaqueColorBlend)
                              .setCullMode(VK_CULL_MODE_NONE)
                              .build(device));
}

// The unnamed argument makes the caller show that the GPU is idle. There is just one descriptor
// set, rewritten in place, and Vulkan forbids that while submitted commands may still use it.
void Upscaler::setSource(const rhi::Image& picture, const rhi::GpuIdle&) {
  sourceExtent = picture.getExtent();
  const VkDescriptorImageInfo image{sampler->getHandle(), picture.getImageView(),
                                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  const VkWriteDescriptorSet write{.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                   .dstSet = descriptor->getSet(0),
                                   .dstBinding = 0,
                                   .descriptorCount = 1,
                                   .descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
                                   .pImageInfo = &image};
  vkUpdateDescriptorSets(device->getHandle(), 1, &write, 0, nullptr);
}

float Upscaler::sharpnessFor(float scale) {
  // Zero at full resolution, rising as the scale falls: 0.8 gives (1.25 - 1) x 0.25 = 0.0625, and
  // 0.5 reaches the cap of 0.25. A scale above 1 would come out negative and is clamped to 0.
  return std::clamp((1.0f / scale - 1.0f) * 0.25f, 0.0f, 0.25f);
}

void Upscaler::draw(FrameContext& frame, VkExtent2D window, VkExtent2D drawn) const {
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  // Covers the whole window, replacing any smaller viewport the picture itself was drawn with.
  const VkViewport viewport{0.0f, 0.0f, static_cast<float>(window.width), static_cast<float>(window.height),
                            0.0f, 1.0f};
  const VkRect2D area{{0, 0}, window};
  vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
  vkCmdSetScissor(commandBuffer, 0, 1, &area);
  pipeline->bind(frame, frame.commandBuffer);
  const glm::vec2 size(static_cast<float>(sourceExtent.width), static_cast<float>(sourceExtent.height));
  // The picture may fill only part of its image: 960 x 540 drawn in a 1280 x 720 image gives a
  // region of 0.75 in both directions. Changing the drawn size therefore needs no new image or
  // setSource call.
  const glm::vec2 region = glm::vec2(static_cast<float>(drawn.width), static_cast<float>(drawn.height)) / size;
  // The texel size refers to the whole image, not the drawn part. The scale is taken from the
  // heights alone: 720 rows shown on 1080 give a sharpness of 0.125.
  const UpscalePushConstants block{.region = region,
                                   .texel = 1.0f / size,
                                   .sharpness = sharpnessFor(static_cast<float>(drawn.height) /
                                                             static_cast<float>(window.height))};
  pipeline->pushConstants(&block, frame.commandBuffer, 0);
  // Three vertices make one triangle, with no vertex buffer bound.
  vkCmdDraw(commandBuffer, 3, 1, 0, 0);
}

} // namespace orvo
