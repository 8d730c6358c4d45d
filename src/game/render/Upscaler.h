#pragma once

#include "framework/rhi/Descriptor.h"
#include "framework/rhi/Device.h"
#include "framework/rhi/FrameContext.h"
#include "framework/rhi/GpuIdle.h"
#include "framework/rhi/Image.h"
#include "framework/rhi/Pipeline.h"
#include "framework/rhi/Sampler.h"

#include <glm/glm.hpp>

#include <memory>

namespace orvo {

// The push block of the upscale pass.
struct UpscalePushConstants {
  glm::vec2 region;
  glm::vec2 texel;
  float sharpness;
};

// Scales a picture drawn at a lower resolution up over the whole window, sharpened
// ("UpscalePipeline", one full-window triangle sampling the picture).
class Upscaler {
public:
  Upscaler(std::shared_ptr<rhi::Device> device, VkFormat colorFormat);

  // Reads from `picture` (in the shader-read layout when drawn); call again after it was remade.
  // Rewrites the one set the frames draw with.
  void setSource(const rhi::Image& picture, const rhi::GpuIdle& gpuIdle);

  // Inside rendering into the window's image: draws the `drawn` corner of the source over it.
  void draw(FrameContext& frame, VkExtent2D window, VkExtent2D drawn) const;

  // How much the filter steepens its blend for a picture drawn at `scale`: none at full size, more the
  // further it is stretched.
  static float sharpnessFor(float scale);

private:
  std::shared_ptr<rhi::Device> device;
  std::unique_ptr<rhi::Sampler> sampler;
  std::shared_ptr<rhi::Descriptor> descriptor;
  std::shared_ptr<rhi::Pipeline> pipeline;
  VkExtent2D sourceExtent{};
};

} // namespace orvo
