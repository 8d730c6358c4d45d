/*
 * Turns a graphics setting into the values that tell the renderer what to draw. chooseQuality
 * comes first and resolves Auto from the device type, giving the reason for the log;
 * qualityProfile then maps the setting to a profile. Low and Medium override the struct's
 * defaults, which are themselves the full picture.
 */
#include "QualityProfile.h"

namespace orvo {

namespace {

// The nearest cascade every frame, the next every other frame, the far ones every fourth.
constexpr CascadeIntervals kStaggeredCascades{1, 2, 4, 4};

} // namespace

QualityProfile qualityProfile(GraphicsQuality quality) {
  switch (quality) {
  case GraphicsQuality::Low:
    return {.dynamicResolution = true,
            .shadowResolution = kCascadeResolution / 2,
            .shadowCascades = kCascadeCount - 1,
            .cascadeIntervals = kStaggeredCascades,
            .terrainEdgePixels = 48,
            .terrainLod = true,
            .anisotropicScenery = false};
  case GraphicsQuality::Medium:
    // shadowCascades keeps its default, so unlike Low this setting draws the farthest cascade too.
    return {.dynamicResolution = true,
            .shadowResolution = kCascadeResolution,
            .cascadeIntervals = kStaggeredCascades,
            .terrainEdgePixels = 32,
            .terrainLod = true,
            .anisotropicScenery = false};
  case GraphicsQuality::Full:
  // An Auto that was not resolved beforehand gets the full picture.
  case GraphicsQuality::Auto:
    break;
  }
  return {};
}

QualityChoice chooseQuality(GraphicsQuality asked, VkPhysicalDeviceType deviceType) {
  if (asked != GraphicsQuality::Auto)
    return {asked, "as set in config.ini or on the command line"};
  switch (deviceType) {
  case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
  case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
  case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
    return {GraphicsQuality::Full, "auto: the device is a graphics processor"};
  // Takes in every type not listed above, VK_PHYSICAL_DEVICE_TYPE_OTHER included.
  default:
    return {GraphicsQuality::Low, "auto: the device renders on the CPU"};
  }
}

} // namespace orvo
