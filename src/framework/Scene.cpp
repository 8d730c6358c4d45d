/*
 * Creates the uniform buffers and descriptor sets for the camera and lights, and refreshes their
 * contents on update. There is one set and one camera buffer per swapchain image, while all sets
 * share the two light buffers; binding 3 is not written until setShadowMap. onUpdate runs the
 * objects, then the camera, and derives the sun's matrices from the resulting view. cascadeDrawn
 * holds the choice of cascades for the current frame, and drawEveryCascadeNext carries a full
 * redraw from the setters to the next update that has a camera.
 */
#include "Scene.h"

#include "ShadowCascades.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace orvo {

namespace {

constexpr VkShaderStageFlags kUniformStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT |
                                              VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT |
                                              VK_SHADER_STAGE_GEOMETRY_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

// These numbers are the binding slots of the set layout below, and the shaders must declare the
// same ones.
enum Binding : uint32_t { CameraBinding = 0, DirectionalLightBinding = 1, PointLightBinding = 2, ShadowMapBinding = 3 };

// Host-visible, so the CPU can rewrite the block through setData. value() throws if the buffer
// cannot be created.
std::shared_ptr<rhi::Buffer> createUniformBuffer(const std::shared_ptr<rhi::Device>& device, VkDeviceSize size,
                                                 std::string_view name) {
  return rhi::Buffer::create(rhi::BufferInfo{.size = size,
                                             .usage = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                                             .hostVisible = true,
                                             .name = name,
                                             .device = device})
      .value();
}

} // namespace

Scene::Scene(std::shared_ptr<rhi::VulkanContext> vulkanContext) : context(std::move(vulkanContext)) {
  const auto device = context->getDevice();
  const uint32_t frameSlots = context->getSwapchain().getImageCount();

  cameraBuffers.reserve(frameSlots);
  for (uint32_t i = 0; i < frameSlots; ++i)
    cameraBuffers.push_back(
        createUniformBuffer(device, sizeof(CameraUniform), fmt::format("CameraUniformBuffer[i={}]", i)));

  // Until the first update with a camera the block holds a start-up direction (mirrored in x) and
  // identity matrices.
  sun.direction = glm::vec4(glm::normalize(glm::vec3(-200.0f, -400.0f, 1200.0f)), 0.0f);
  directionalLight = createUniformBuffer(device, sizeof(DirectionalLight), "DirectionalLight");
  directionalLight->setData(&sun, sizeof(sun));

  // The lamp is written once here from PointLight's defaults; no update touches it again.
  const PointLight lamp;
  pointLight = createUniformBuffer(device, sizeof(PointLight), "PointLight");
  pointLight->setData(&lamp, sizeof(lamp));

  descriptor =
      rhi::Descriptor::create(
          rhi::DescriptorInfo{
              .bindings = {{CameraBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, kUniformStages, nullptr},
                           {DirectionalLightBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, kUniformStages, nullptr},
                           {PointLightBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, kUniformStages, nullptr},
                           {ShadowMapBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1,
                            VK_SHADER_STAGE_FRAGMENT_BIT, nullptr}},
              .setCount = frameSlots,
              .name = "SceneDescriptor",
              .device = device})
          .value();

  // The sets differ only in their camera buffer, so each frame slot reads its own camera block.
  for (uint32_t i = 0; i < frameSlots; ++i) {
    // The index in this array doubles as the binding number in the loop below, so the order must
    // stay camera, sun, lamp.
    const std::array<VkDescriptorBufferInfo, 3> buffers{{
        {cameraBuffers[i]->getHandle(), 0, cameraBuffers[i]->getSize()},
        {directionalLight->getHandle(), 0, directionalLight->getSize()},
        {pointLight->getHandle(), 0, pointLight->getSize()},
    }};
    std::array<VkWriteDescriptorSet, 3> writes{};
    for (uint32_t b = 0; b < writes.size(); ++b) {
      writes[b] = VkWriteDescriptorSet{.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                       .dstSet = descriptor->getSet(i),
                                       .dstBinding = b,
                                       .descriptorCount = 1,
                                       .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                                       .pBufferInfo = &buffers[b]};
    }
    vkUpdateDescriptorSets(device->getHandle(), static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
  }
}

void Scene::onEvent(const SDL_Event& event) {
  if (camera)
    camera->onEvent(event);
  for (auto& object : objects)
    object->onEvent(event);
}

void Scene::onUpdate(float deltaSeconds, FrameContext& frame) {
  // Objects move before the camera, so whatever the camera reads from them already belongs to this
  // frame.
  for (auto& object : objects)
    object->onUpdate(deltaSeconds, frame);
  // Without a camera nothing is uploaded and frameNumber stands still, so a pending full redraw
  // waits until there is one.
  if (!camera)
    return;

  camera->onUpdate(deltaSeconds);
  const float aspect = context->getSwapchain().getAspectRatio();
  cameraUniform = camera->computeUniform(aspect);
  // Only this slot's buffer is written; at() throws if frameIndex is not below the number of
  // slots.
  cameraBuffers.at(frame.frameIndex)->setData(&cameraUniform, sizeof(cameraUniform));

  DirectionalLight fresh = sunFor(cameraUniform.view, aspect, shadowCascades);
  // With interval 2, cascade 2 is due in frames 0, 2, 4 and cascade 3 in frames 1, 3, 5. A cascade
  // that is not due takes its old matrix from sun, which therefore must not be overwritten until
  // the loop is done.
  for (uint32_t c = 0; c < kCascadeCount; ++c) {
    cascadeDrawn[c] = drawEveryCascadeNext || cascadeDueAt(frameNumber, c, cascadeIntervals[c]);
    if (!cascadeDrawn[c])
      fresh.cascadeViewProjections[c] = sun.cascadeViewProjections[c];
  }
  // Cleared only after the loop, so the request applies to all cascades of this update and to no
  // later one.
  drawEveryCascadeNext = false;
  ++frameNumber;
  sun = fresh;
  uploadSun(frame.gpuIdle);
}

// Sets both flags: cascadeDrawn covers a shadow pass that runs before the next update, and
// drawEveryCascadeNext makes that update choose every cascade whatever its interval.
void Scene::setCascadeIntervals(const CascadeIntervals& intervals) {
  cascadeIntervals = intervals;
  cascadeDrawn.fill(true);
  drawEveryCascadeNext = true;
}

// Looks only at the cascades in use: with shadowCascades at 2, the flags of cascades 2 and 3 do
// not count.
bool Scene::isEveryCascadeDrawn() const {
  return std::all_of(cascadeDrawn.begin(), cascadeDrawn.begin() + shadowCascades, [](bool drawn) { return drawn; });
}

// The argument is never read; requiring it makes the caller present a GpuIdle, which onUpdate
// takes from the frame.
void Scene::uploadSun(const rhi::GpuIdle&) {
  directionalLight->setData(&sun, sizeof(sun));
}

void Scene::setShadowCascades(uint32_t count) {
  // Keeps the count from 1 to kCascadeCount: 0 becomes 1 and 9 becomes 4. sunFor relies on the
  // lower bound when it indexes cascades - 1.
  shadowCascades = std::clamp(count, 1u, kCascadeCount);
  cascadeDrawn.fill(true);
  drawEveryCascadeNext = true;
}

DirectionalLight Scene::sunFor(const glm::mat4& view, float aspect, uint32_t cascades) {
  const glm::vec3 direction = glm::normalize(kSunDirection);
  DirectionalLight sun;
  sun.direction = glm::vec4(direction, 0.0f);
  // Matrices are computed for all cascades, including those beyond the ones in use.
  for (size_t c = 0; c < kCascadeRanges.size(); ++c) {
    sun.cascadeViewProjections[c] = cascadeMatrix(kCascadeRanges[c].nearPlane, kCascadeRanges[c].farPlane,
                                                  kCascadeFovYRadians, aspect, view, direction);
  }
  // With 2 cascades in use, splits 2 and 3 both become 100, the far distance of cascade 1. The
  // splits of the used cascades keep DirectionalLight's initial values.
  for (uint32_t c = cascades; c < kCascadeCount; ++c)
    sun.cascadeSplits[static_cast<glm::length_t>(c)] = kCascadeRanges[cascades - 1].farPlane;
  sun.wholeWorldViewProjection = wholeWorldShadowMatrix(direction);
  return sun;
}

void Scene::setShadowMap(const rhi::Image& image, VkSampler sampler) {
  const VkDescriptorImageInfo imageInfo{sampler, image.getImageView(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  // One write per set, all pointing at the same imageInfo, which has to live until the update call
  // below.
  std::vector<VkWriteDescriptorSet> writes(descriptor->getSetCount());
  for (uint32_t i = 0; i < writes.size(); ++i) {
    writes[i] = VkWriteDescriptorSet{.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                     .dstSet = descriptor->getSet(i),
                                     .dstBinding = ShadowMapBinding,
                                     .descriptorCount = 1,
                                     .descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
                                     .pImageInfo = &imageInfo};
  }
  vkUpdateDescriptorSets(context->getDevice()->getHandle(), static_cast<uint32_t>(writes.size()), writes.data(), 0,
                         nullptr);
  // A new image holds nothing: this frame draws every cascade, with the matrices already uploaded.
  cascadeDrawn.fill(true);
}

std::unique_ptr<ICamera> Scene::setCamera(std::unique_ptr<ICamera> newCamera) {
  // After the swap newCamera holds the previous camera, which passes to the caller. A null
  // argument leaves the scene without a camera.
  std::swap(camera, newCamera);
  // Matrices kept from earlier frames were fitted to the old camera's view, so none may be carried
  // over.
  drawEveryCascadeNext = true;
  return newCamera;
}

} // namespace orvo
