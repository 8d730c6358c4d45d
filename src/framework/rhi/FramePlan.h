#pragma once

#include "FrameContext.h"
#include "ImageState.h"
#include "PassTimer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvo::rhi {

// How a pass uses one of the frame's images.
enum class ImageUse { ColorAttachment, DepthAttachment, FragmentSampled };

// The state an image is in while a pass uses it so.
const ImageState& stateFor(ImageUse use);

// One image of a pass: which of the frame's images (an index the frame gives its images), how the
// pass uses it, and whether the pass starts from nothing (clears or covers it whole).
struct PassImage {
  uint32_t image = 0;
  ImageUse use = ImageUse::ColorAttachment;
  bool discard = false;
};

// A pass of the frame as the barriers see it: what it reads and writes.
struct PassPlan {
  std::string name;
  std::vector<PassImage> images;
};

// One image's move into the state its next use needs.
struct PlannedTransition {
  uint32_t image = 0;
  ImageUse use = ImageUse::ColorAttachment;
  // The contents need not be kept: the barrier starts from an undefined layout.
  bool discard = false;
};

// The transitions recorded as one barrier before the pass `beforePass`.
struct BarrierPlan {
  size_t beforePass = 0;
  std::vector<PlannedTransition> transitions;
};

// The barriers of a frame from what its passes read and write. On the CPU renderer every barrier
// waits for all the work before it (the rasterisers run dry), so the frame gets as few as its
// passes allow: one before a pass that needs any image moved, with every image moved there at
// once. An image's first use in the frame always gets a transition (the last frame's use of it may
// still be in flight as far as the validation layer knows); where that first use discards the
// contents, the transition joins the frame's first barrier, which has nothing to wait for. Two
// reads in the same state need nothing between them; anything else does.
std::vector<BarrierPlan> planBarriers(std::span<const PassPlan> passes);

// An image of the frame as the recorder moves it: the barrier to a state, which the image then
// takes as its own (Image::barrierTo, Swapchain::transitionImage).
using ImageMover = std::function<VkImageMemoryBarrier2(const ImageState& next, Contents contents)>;

// Records one barrier with every transition of `plan`, moving each image through `images`
// (indexed as the passes index them), and counts it among the frame's drains.
void recordBarrierPlan(FrameContext& frame, const BarrierPlan& plan, std::span<const ImageMover> images);

// A pass of the frame: its plan, the commands it records (its images are then in the states the
// plan asks for) and its slot in the pass timer, if it is timed.
struct FramePass {
  PassPlan plan;
  std::function<void(FrameContext&)> record;
  std::optional<PassTimer::Pass> timerSlot;
};

// Records the passes in order with the barriers their plans call for (planBarriers) between them.
void recordFrame(FrameContext& frame, std::span<const FramePass> passes, std::span<const ImageMover> images,
                 const PassTimer& timer);

} // namespace orvo::rhi
