/*
 * Checks where a frame's image barriers are placed, given the passes and how each uses its images.
 * planBarriers returns at most one plan per pass, holding the transitions needed before it.
 * describe turns those plans into text so that a whole frame can be compared as one string.
 */
#include "framework/rhi/FramePlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvo::rhi {
namespace {

// A barrier plan as text: "0: 0 depth discard, 1 colour | 1: 0 sampled" (pass: image use).
std::string describe(const std::vector<BarrierPlan>& plans) {
  // Indexed by the value of ImageUse, so the order must match that enum.
  const char* names[] = {"colour", "depth", "sampled"};
  std::string text;
  for (const BarrierPlan& plan : plans) {
    text += (text.empty() ? "" : " | ") + std::to_string(plan.beforePass) + ":";
    for (size_t i = 0; i < plan.transitions.size(); ++i) {
      const PlannedTransition& move = plan.transitions[i];
      text += (i == 0 ? " " : ", ") + std::to_string(move.image) + " " + names[static_cast<int>(move.use)] +
              (move.discard ? " discard" : "");
    }
  }
  return text;
}

// Image numbers as they appear in the expected texts: A is printed as 0, B as 1 and C as 2.
constexpr uint32_t A = 0;
constexpr uint32_t B = 1;
constexpr uint32_t C = 2;

TEST(FramePlan, EachPassGetsOneBarrierWithWhatItNeedsAndDiscardsJoinTheFirst) {
  const struct {
    const char* what;
    std::vector<PassPlan> passes;
    const char* barriers;
  } rows[] = {
      {"a depth map drawn, then sampled while a picture is drawn: the picture's discard moves to the start",
       {{"shadow", {{A, ImageUse::DepthAttachment, true}}},
        {"main", {{A, ImageUse::FragmentSampled}, {B, ImageUse::ColorAttachment, true}}}},
       "0: 0 depth discard, 1 colour discard | 1: 0 sampled"},
      {"a picture kept from before the frame waits for its own pass",
       {{"first", {{A, ImageUse::DepthAttachment, true}}}, {"second", {{B, ImageUse::ColorAttachment}}}},
       "0: 0 depth discard | 1: 1 colour"},
      {"drawn again in the next pass: a write after a write needs a barrier",
       {{"first", {{A, ImageUse::ColorAttachment, true}}}, {"second", {{A, ImageUse::ColorAttachment}}}},
       "0: 0 colour discard | 1: 0 colour"},
      {"read twice in the same state: nothing between the reads",
       {{"draw", {{A, ImageUse::ColorAttachment, true}}},
        {"read", {{A, ImageUse::FragmentSampled}, {B, ImageUse::ColorAttachment, true}}},
        {"read again", {{A, ImageUse::FragmentSampled}, {C, ImageUse::ColorAttachment, true}}}},
       "0: 0 colour discard, 1 colour discard, 2 colour discard | 1: 0 sampled"},
      {"scaled up: shadow, picture and window all start at once; two barriers inside the frame",
       {{"shadow", {{A, ImageUse::DepthAttachment, true}}},
        {"main",
         {{A, ImageUse::FragmentSampled}, {B, ImageUse::DepthAttachment, true}, {C, ImageUse::ColorAttachment, true}}},
        {"upscale", {{C, ImageUse::FragmentSampled}, {3, ImageUse::ColorAttachment, true}}}},
       "0: 0 depth discard, 1 depth discard, 2 colour discard, 3 colour discard | 1: 0 sampled | 2: 2 sampled"},
      {"nothing to move", {{"empty", {}}}, ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(describe(planBarriers(row.passes)), row.barriers) << row.what;
}

} // namespace
} // namespace orvo::rhi
