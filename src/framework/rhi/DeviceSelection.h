#pragma once

#include <vulkan/vulkan_core.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace orvo::rhi {

// One GPU as the selection sees it; `handle` orders GPUs with equal scores. A GPU that lacks a
// feature the program needs is never chosen, whatever its score.
struct GpuCandidate {
  uint64_t handle = 0;
  std::string name;
  VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
  int extensionScore = 0;
  std::vector<std::string> missingFeatures;
};

int typeBonus(VkPhysicalDeviceType type);
int gpuScore(const GpuCandidate& gpu);
std::string describeDevice(const GpuCandidate& gpu);

// The index of the best-scoring GPU that has every feature, or every GPU described, joined by
// ", ", when none of those scores above zero.
std::expected<size_t, std::string> chooseGpu(const std::vector<GpuCandidate>& gpus);

// The graphics family with the fewest capability bits; the lower index wins a tie.
std::optional<uint32_t> chooseQueueFamily(const std::vector<VkQueueFlags>& families);

} // namespace orvo::rhi
