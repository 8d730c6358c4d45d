/*
 * Ranks GPUs and picks a queue family from plain values handed in. A candidate's score is its
 * extension score plus a bonus for its type; chooseGpu takes the highest positive score among
 * candidates that miss no feature. When there is none, the error it returns is built from
 * describeDevice.
 */
#include "DeviceSelection.h"

#include "Vulkan.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <bit>
#include <map>

namespace orvo::rhi {

int typeBonus(VkPhysicalDeviceType type) {
  switch (type) {
  case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
    return 1000000;
  case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
    return 10000;
  default:
    return 0;
  }
}

int gpuScore(const GpuCandidate& gpu) { return gpu.extensionScore + typeBonus(gpu.type); }

std::string describeDevice(const GpuCandidate& gpu) {
  const std::string missing =
      gpu.missingFeatures.empty() ? "" : fmt::format(", Missing features: {}", fmt::join(gpu.missingFeatures, " "));
  return fmt::format("{}[Type={}, Score={}{}]", gpu.name, vk::to_string(vk::PhysicalDeviceType(gpu.type)),
                     gpuScore(gpu), missing);
}

std::expected<size_t, std::string> chooseGpu(const std::vector<GpuCandidate>& gpus) {
  // Keyed by handle so that equal scores resolve to the lowest handle.
  std::map<uint64_t, size_t> byHandle;
  // emplace keeps the first index for a handle, so a later candidate with the same handle cannot
  // be chosen, though the error text still lists it.
  for (size_t i = 0; i < gpus.size(); ++i)
    byHandle.emplace(gpus[i].handle, i);

  std::optional<size_t> best;
  for (const auto& [handle, index] : byHandle) {
    const bool eligible = gpuScore(gpus[index]) > 0 && gpus[index].missingFeatures.empty();
    if (eligible && (!best || gpuScore(gpus[index]) > gpuScore(gpus[*best])))
      best = index;
  }
  if (best)
    return *best;

  std::string list;
  for (const auto& gpu : gpus)
    list += (list.empty() ? "" : ", ") + describeDevice(gpu);
  return std::unexpected(list);
}

std::optional<uint32_t> chooseQueueFamily(const std::vector<VkQueueFlags>& families) {
  std::optional<uint32_t> chosen;
  int fewestBits = 0;
  for (uint32_t i = 0; i < families.size(); ++i) {
    if ((families[i] & VK_QUEUE_GRAPHICS_BIT) == 0)
      continue;
    // Counts only the low twelve flag bits: graphics, compute and transfer give 3, graphics and
    // transfer give 2, so the second family wins.
    const int bits = std::popcount(families[i] & 0xFFFu);
    if (!chosen || bits < fewestBits) {
      chosen = i;
      fewestBits = bits;
    }
  }
  return chosen;
}

} // namespace orvo::rhi
