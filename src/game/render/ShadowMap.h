#pragma once

#include "framework/GameObject.h"
#include "framework/Scene.h"
#include "framework/ShadowCascades.h"
#include "framework/rhi/GpuIdle.h"
#include "framework/rhi/Pipeline.h"
#include "framework/rhi/RenderTarget.h"
#include "framework/rhi/Sampler.h"
#include "framework/rhi/VulkanContext.h"

#include <cstdint>
#include <memory>

namespace orvo {

// The sun's cascaded shadow map: one depth layer per cascade, each drawn from the light matrix of
// one slice of the view (the scene's light block holds the matrices), read through a compare sampler.
class ShadowMap {
public:
  // The size of each layer the full picture draws.
  static constexpr uint32_t kFullResolution = kCascadeResolution;
  static constexpr uint32_t cascadeCount = kCascadeCount;

  ShadowMap(std::shared_ptr<rhi::VulkanContext> context, Scene& scene);

  // Remakes the image with layers of `size` pixels and hands it to the scene's set. Call before
  // anything of the frame is recorded: the old image is released at once.
  void setResolution(uint32_t size, Scene& scene, const rhi::GpuIdle& gpuIdle);
  uint32_t getResolution() const { return target.getExtent().width; }

  // Draws every shadow-casting object of the scene into the layers of the cascades the scene draws
  // this frame, each cleared first; the image must be in its drawing state (the frame's plan moves it there
  // and on to the fragment shaders).
  void recordShadowPass(FrameContext& frame, Scene& scene);
  // The barrier to `next` (see rhi::Image::barrierTo).
  VkImageMemoryBarrier2 barrierTo(const rhi::ImageState& next, rhi::Contents contents) {
    return target.barrierTo(next, contents);
  }

  const rhi::Image& getImage() const { return target.getImage(); }
  VkSampler getSampler() const { return sampler->getHandle(); }
  const rhi::Pipeline& getPipeline() const { return *pipeline; }

  // Everything with a mesh casts, unless its name says otherwise (castsShadowByName: the race's
  // object kinds carry the property).
  static bool castsShadow(const GameObject& object);

  // Whether a sphere reaches the box an orthographic light view-projection keeps (x and y within
  // -1..1, depth 0..1). Anything outside it is clipped away, so it need not be drawn.
  static bool reachesCascade(const glm::mat4& lightViewProjection, const glm::vec3& center, float radius);

private:
  std::shared_ptr<rhi::VulkanContext> context;
  rhi::RenderTarget target;
  std::unique_ptr<rhi::Sampler> sampler;
  std::shared_ptr<rhi::Pipeline> pipeline;
};

} // namespace orvo
