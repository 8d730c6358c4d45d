/*
 * Works out a frame's image barriers from what its passes declare, then records passes and
 * barriers in order. recordFrame copies out the plans, planBarriers tracks each image's last use
 * to gather transitions into at most one barrier per pass, and recordBarrierPlan turns such a
 * group into a single Vulkan call. Image indices in the passes must be valid positions in the span
 * of movers.
 */
#include "FramePlan.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace orvo::rhi {

const ImageState& stateFor(ImageUse use) {
  switch (use) {
  case ImageUse::ColorAttachment:
    return kColorAttachmentState;
  case ImageUse::DepthAttachment:
    return kDepthAttachmentState;
  case ImageUse::FragmentSampled:
    break;
  }
  return kFragmentSampledState;
}

namespace {

// Only sampling after sampling goes without a barrier. Two colour passes in a row on one image
// still need one, since the second write must wait for the first.
bool needsBarrier(std::optional<ImageUse> previous, ImageUse next) {
  return !previous || *previous != next || next != ImageUse::FragmentSampled;
}

// The returned reference points into `plans` and holds only until the next entry is added, so the
// caller uses it at once.
BarrierPlan& barrierBefore(std::vector<BarrierPlan>& plans, size_t pass) {
  const auto found = std::ranges::find(plans, pass, &BarrierPlan::beforePass);
  if (found != plans.end())
    return *found;
  plans.push_back({.beforePass = pass, .transitions = {}});
  return plans.back();
}

} // namespace

std::vector<BarrierPlan> planBarriers(std::span<const PassPlan> passes) {
  std::vector<BarrierPlan> plans;
  std::unordered_map<uint32_t, ImageUse> lastUse;
  for (size_t pass = 0; pass < passes.size(); ++pass) {
    for (const PassImage& image : passes[pass].images) {
      const auto last = lastUse.find(image.image);
      const std::optional<ImageUse> previous =
          last == lastUse.end() ? std::nullopt : std::optional<ImageUse>(last->second);
      if (needsBarrier(previous, image.use)) {
        // A first use that keeps nothing has nothing of this frame to wait for.
        const size_t at = !previous && image.discard ? 0 : pass;
        barrierBefore(plans, at).transitions.push_back(
            {.image = image.image, .use = image.use, .discard = image.discard});
      }
      lastUse[image.image] = image.use;
    }
  }
  // Entries can be added out of order: if pass 1 samples image 0 and pass 2 is the first to use
  // image 1 and discards it, the entry for pass 1 is made before the one for pass 0. recordFrame
  // walks the result with a single cursor and would miss barriers without the sort.
  std::ranges::sort(plans, {}, &BarrierPlan::beforePass);
  return plans;
}

void recordBarrierPlan(FrameContext& frame, const BarrierPlan& plan, std::span<const ImageMover> images) {
  std::vector<VkImageMemoryBarrier2> barriers;
  barriers.reserve(plan.transitions.size());
  for (const PlannedTransition& transition : plan.transitions)
    barriers.push_back(
        images[transition.image](stateFor(transition.use), transition.discard ? Contents::Discard : Contents::Keep));
  const VkDependencyInfo dependency{.sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO,
                                    .imageMemoryBarrierCount = static_cast<uint32_t>(barriers.size()),
                                    .pImageMemoryBarriers = barriers.data()};
  vkCmdPipelineBarrier2(frame.commandBuffer, &dependency);
  ++frame.drains;
}

void recordFrame(FrameContext& frame, std::span<const FramePass> passes, std::span<const ImageMover> images,
                 const PassTimer& timer) {
  std::vector<PassPlan> plans;
  plans.reserve(passes.size());
  for (const FramePass& pass : passes)
    plans.push_back(pass.plan);
  const std::vector<BarrierPlan> barriers = planBarriers(plans);
  auto nextBarrier = barriers.begin();
  for (size_t index = 0; index < passes.size(); ++index) {
    // One test per pass is enough, because the plans are sorted and barrierBefore keeps a single
    // entry for each pass.
    if (nextBarrier != barriers.end() && nextBarrier->beforePass == index)
      recordBarrierPlan(frame, *nextBarrier++, images);
    const FramePass& pass = passes[index];
    if (pass.timerSlot)
      timer.begin(frame, *pass.timerSlot);
    pass.record(frame);
    if (pass.timerSlot)
      timer.end(frame, *pass.timerSlot);
  }
}

} // namespace orvo::rhi
