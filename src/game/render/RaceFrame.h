#pragma once

#include "QualityProfile.h"
#include "framework/rhi/FramePlan.h"

#include <cstdint>
#include <vector>

namespace orvo {

// The images the race's frame uses, as its passes index them.
enum RaceImage : uint32_t { kShadowImage, kSceneDepthImage, kSceneColorImage, kWindowImage, kRaceImageCount };

// The passes of the race's frame, for the setting's profile: the shadow cascades, all in one go;
// the main pass, which draws the objects, the sky last, the ghost and the lens flare; and where
// the picture is drawn smaller than the window, the composite pass that scales it over the window
// and stays open for the overlay. At the window's size the main pass draws straight into the
// window's image.
// Where the scene keeps some cascades this frame (Scene::isEveryCascadeDrawn), the shadow map's
// kept layers are kept.
std::vector<rhi::PassPlan> raceFramePlan(const QualityProfile& profile, bool everyCascadeDrawn = true);

} // namespace orvo
