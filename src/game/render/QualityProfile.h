#pragma once

#include "framework/GraphicsQuality.h"
#include "framework/ShadowCascades.h"

#include <vulkan/vulkan_core.h>

#include <cstdint>
#include <string>

namespace orvo {

// What a graphics setting draws. Full is the picture the renderer is designed around: every pass at
// the window's size, every shadow cascade at kCascadeResolution and refreshed each frame.
struct QualityProfile {
  // The 3-D picture is drawn at a scale that follows the GPU time and scaled up to the window.
  bool dynamicResolution = false;
  uint32_t shadowResolution = kCascadeResolution;
  // The shadow cascades drawn, nearest first; beyond the last one's far distance nothing casts.
  uint32_t shadowCascades = kCascadeCount;
  // How often each cascade is drawn anew (Scene::setCascadeIntervals); the far ones change little
  // from one frame to the next.
  CascadeIntervals cascadeIntervals = kEveryFrame;
  // The mountains' tessellated edges aim for this many pixels (of a view 1000 high); larger is
  // coarser, 0 keeps the terrain shaders' own detail.
  int32_t terrainEdgePixels = 0;
  // The mountains drawn from prebuilt levels of detail chosen on the CPU (TerrainLod) instead of
  // split by the tessellation stages, aiming for terrainEdgePixels as they do.
  bool terrainLod = false;
  // The scenery's textures and the sky filtered with an 8x anisotropic footprint, else trilinearly
  // (the car's own always are: its nose is seen at a slant right before the eye). On the CPU
  // renderer each anisotropic read takes several trilinear ones wherever a surface is seen at a
  // slant, as the track and the ground are all the time.
  bool anisotropicScenery = true;
};

// The profile of a setting other than Auto (which chooseQuality resolves first).
QualityProfile qualityProfile(GraphicsQuality quality);

// The setting a run uses and why, for the log.
struct QualityChoice {
  GraphicsQuality quality = GraphicsQuality::Full;
  std::string reason;
};

// The setting asked for is taken as it is; Auto draws the full picture on a graphics processor and
// a lighter one where the device renders on the CPU.
QualityChoice chooseQuality(GraphicsQuality asked, VkPhysicalDeviceType deviceType);

} // namespace orvo
