/*
 * Fills every entry of the texture array in order of precedence: loaded textures by slot name,
 * then the baked shadow, then copies of the fallback for whatever is still null.
 */
#include "TextureSlots.h"

#include "framework/FatalError.h"

#include <algorithm>

namespace orvo {

std::array<VkDescriptorImageInfo, kTextureSlotCount>
textureArrayEntries(const std::map<std::string, VkImageView, std::less<>>& views, const TextureArraySamplers& samplers,
                    VkImageView terrainShadow) {
  std::array<VkDescriptorImageInfo, kTextureSlotCount> entries{};
  for (uint32_t slot = 0; slot < kTextureSlotCount; ++slot) {
    const std::string_view name = kTextureSlotNames[slot];
    if (name.empty())
      continue;
    const VkSampler sampler = std::ranges::contains(kCarSlots, slot) ? samplers.car : samplers.scenery;
    // A named texture that was not loaded is no error here: its entry stays null and gets the
    // fallback below.
    if (const auto found = views.find(name); found != views.end())
      entries[slot] = {sampler, found->second, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  }
  if (terrainShadow != VK_NULL_HANDLE)
    entries[kTerrainShadowSlot] = {samplers.terrainShadow, terrainShadow, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};

  // Checked before the copying, which would otherwise spread a null view.
  if (entries[kFallbackSlot].imageView == VK_NULL_HANDLE)
    fatalError("The texture array needs the texture \"{}\" for its empty slots", kTextureSlotNames[kFallbackSlot]);
  for (auto& entry : entries) {
    if (entry.imageView == VK_NULL_HANDLE)
      entry = entries[kFallbackSlot];
  }
  return entries;
}

} // namespace orvo
