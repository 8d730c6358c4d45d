/*
 * Lists the frame's passes in the order they run, with each pass naming the images it draws into
 * or samples.
 */
#include "RaceFrame.h"

namespace orvo {

std::vector<rhi::PassPlan> raceFramePlan(const QualityProfile& profile, bool everyCascadeDrawn) {
  using rhi::ImageUse;
  const uint32_t picture = profile.dynamicResolution ? kSceneColorImage : kWindowImage;
  // The shadow image's flag follows everyCascadeDrawn: when it is false, the layers of the
  // cascades not redrawn must survive from earlier frames.
  std::vector<rhi::PassPlan> passes{
      {.name = "shadow", .images = {{kShadowImage, ImageUse::DepthAttachment, everyCascadeDrawn}}},
      {.name = "main",
       .images = {{kShadowImage, ImageUse::FragmentSampled, false},
                  {kSceneDepthImage, ImageUse::DepthAttachment, true},
                  {picture, ImageUse::ColorAttachment, true}}}};
  if (profile.dynamicResolution)
    passes.push_back({.name = "upscale",
                      .images = {{kSceneColorImage, ImageUse::FragmentSampled, false},
                                 {kWindowImage, ImageUse::ColorAttachment, true}}});
  return passes;
}

} // namespace orvo
