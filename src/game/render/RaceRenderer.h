#pragma once

#include "DynamicResolution.h"
#include "QualityProfile.h"
#include "RaceObject.h"
#include "RacePipelines.h"
#include "ShadowMap.h"
#include "TerrainLod.h"
#include "Upscaler.h"
#include "framework/GameObject.h"
#include "framework/ICamera.h"
#include "framework/Scene.h"
#include "framework/rhi/Descriptor.h"
#include "framework/rhi/FramePlan.h"
#include "framework/rhi/GpuIdle.h"
#include "framework/rhi/Image.h"
#include "framework/rhi/PassTimer.h"
#include "framework/rhi/RenderTarget.h"
#include "framework/rhi/VulkanContext.h"

#include <spdlog/logger.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvo {

// Records one frame of the race: the cascaded shadow pass, the main pass over the scene's objects
// with frustum culling and the sun's occlusion query, and the lens flare that follows the sun's
// smoothed visibility. Below the full setting the main pass draws at a scale that follows the GPU
// time into an image of its own, which is then scaled up over the window before the flare.
class RaceRenderer {
public:
  struct Parts {
    std::shared_ptr<rhi::VulkanContext> context;
    Scene* scene = nullptr;
    ShadowMap* shadowMap = nullptr;
    RacePipelines pipelines;
    // The "Sun": drawn only as the occlusion query.
    GameObject* sun = nullptr;
    // Timed on its own inside the main pass; below full drawn from levels of detail (TerrainLod)
    // unless shown in wire-frame.
    RaceObject* mountains = nullptr;
    // Drawn after every other object, where nothing else is: on the CPU renderer the depth test
    // then spares the sky's shading wherever the world covers it.
    GameObject* sky = nullptr;
    // Seen through, so drawn after every object of the scene and the sky; never culled.
    GameObject* ghost = nullptr;
    // Shared with the rest of the frame, which starts it.
    rhi::PassTimer* passTimer = nullptr;
    // Made ahead for dynamic resolution; made when first needed if empty.
    std::unique_ptr<Upscaler> upscaler;
    std::shared_ptr<spdlog::logger> logger;
  };
  explicit RaceRenderer(Parts parts);

  // What the frame is drawn for: the camera whose view culls the objects and whether it does.
  struct View {
    ICamera* cullingCamera = nullptr;
    bool frustumCulling = false;
  };
  void render(FrameContext& frame, const View& view);

  // The setting's profile from the next frame on. With dynamic resolution the 3-D picture follows
  // the GPU time of the frame towards kTargetMilliseconds, between the window's size and
  // DynamicResolution::kLowestPixels; otherwise it is drawn at the window's size straight into the
  // window's image.
  void applyProfile(const QualityProfile& qualityProfile, const rhi::GpuIdle& gpuIdle);
  static constexpr double kTargetMilliseconds = 14.0;
  // While the resolution follows the GPU time: draws at `scale` from now on instead.
  void holdRenderScale(float scale);
  bool isDynamicResolution() const { return dynamicResolution.has_value(); }
  // The share of the window's width and height the last frame's 3-D picture was drawn at.
  float getRenderScale() const { return renderScale; }
  bool isLensFlareDrawn() const { return lensFlareDrawn; }

  // The next frame reports its culling count again (after culling was switched).
  void reportCullingAgain() { lastCulledCount = -1.0f; }

  float getRenderedCount() const { return renderedCount; }
  float getTotalCount() const { return totalCount; }
  float getSunVisibility() const { return sunVisibility; }
  uint64_t getSunSampleCount() const { return sunSampleCount; }
  int getFramesSeen() const { return framesSeen; }
  const rhi::Image& getDepthImage() const { return depth.getImage(); }

private:
  void readSunQuery(VkCommandBuffer commandBuffer, uint32_t frameIndex, const rhi::GpuIdle& gpuIdle);
  std::vector<rhi::ImageMover> frameImages(const FrameContext& frame);
  void recordMainPass(FrameContext& frame, const View& view, VkExtent2D drawn);
  void beginMainPass(FrameContext& frame, VkExtent2D drawn);
  VkExtent2D drawnExtent(VkExtent2D window);
  void recordUpscale(FrameContext& frame, VkExtent2D window, VkExtent2D drawn);
  void drawObjects(FrameContext& frame, const View& view);
  void drawMountains(FrameContext& frame);
  void drawSunQuery(FrameContext& frame);
  void reportCulling(bool frustumCulling);
  void updateSunVisibility();
  void drawLensFlare(FrameContext& frame);

  Parts parts;
  QualityProfile profile;
  // Follows the window's size.
  rhi::RenderTarget depth;
  vk::UniqueQueryPool occlusionQueryPool;
  rhi::PassTimer& passTimer;
  rhi::PassTimer::Pass shadowPass;
  rhi::PassTimer::Pass mainPass;
  rhi::PassTimer::Pass terrainPass;
  rhi::PassTimer::Pass flarePass;
  rhi::PassTimer::Pass upscalePass;
  // Only while the resolution follows the GPU time.
  std::optional<DynamicResolution> dynamicResolution;
  std::unique_ptr<rhi::RenderTarget> sceneColor;
  std::unique_ptr<Upscaler> upscaler;
  // Where there are mountains to draw.
  std::unique_ptr<TerrainLod> terrainLod;
  float renderScale = 1.0f;
  bool lensFlareDrawn = false;
  float renderedCount = 0.0f;
  float totalCount = 0.0f;
  float lastCulledCount = -1.0f;
  uint64_t sunSampleCount = 0;
  int framesSeen = 0;
  float sunVisibility = 0.0f;
  glm::vec2 sunNdc{0.0f};
};

} // namespace orvo
