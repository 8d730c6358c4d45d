#pragma once

#include "framework/GameObject.h"
#include "framework/Scene.h"
#include "framework/rhi/Image.h"
#include "framework/rhi/Pipeline.h"
#include "framework/rhi/Sampler.h"
#include "framework/rhi/VulkanContext.h"

#include <array>
#include <cstdint>
#include <memory>

namespace orvo {

// The sun's cascaded shadow map: four depth layers, each drawn from the light matrix of one slice
// of the view (the scene's light block holds the matrices), read through a compare sampler.
class ShadowMap {
public:
  // The size of each layer the full picture draws.
  static constexpr uint32_t kFullResolution = 2048;
  static constexpr uint32_t cascadeCount = 4;

  ShadowMap(std::shared_ptr<rhi::VulkanContext> context, Scene& scene);

  // Remakes the image with layers of `size` pixels and hands it to the scene's set. Call between
  // frames, before anything of the frame is recorded: the old image is released at once.
  void setResolution(uint32_t size, Scene& scene);
  uint32_t getResolution() const { return resolution; }

  // Draws every shadow-casting object of the scene into the four layers and leaves the image
  // ready for the fragment shaders.
  void recordShadowPass(FrameContext& frame, Scene& scene);

  const rhi::Image& getImage() const { return *image; }
  VkSampler getSampler() const { return sampler->getHandle(); }
  const rhi::Pipeline& getPipeline() const { return *pipeline; }

  // Everything with a mesh casts, unless its name says otherwise (castsShadowByName: the race's
  // object kinds carry the property).
  static bool castsShadow(const GameObject& object);

  // Whether a sphere reaches the box an orthographic light view-projection keeps (x and y within
  // -1..1, depth 0..1). Anything outside it is clipped away, so it need not be drawn.
  static bool reachesCascade(const glm::mat4& lightViewProjection, const glm::vec3& center, float radius);

private:
  void createImage(uint32_t size);

  std::shared_ptr<rhi::VulkanContext> context;
  uint32_t resolution = kFullResolution;
  std::shared_ptr<rhi::Image> image;
  std::unique_ptr<rhi::Sampler> sampler;
  std::shared_ptr<rhi::Pipeline> pipeline;
  std::array<vk::UniqueImageView, cascadeCount> layerViews;
};

} // namespace orvo
