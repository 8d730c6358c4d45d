#pragma once

#include "TextureSlotTable.h"

#include <vulkan/vulkan_core.h>

#include <array>
#include <map>
#include <string>

namespace orvo {

// The samplers the texture array's entries take.
struct TextureArraySamplers {
  // The colour textures of kCarSlots.
  VkSampler car = VK_NULL_HANDLE;
  // Every other colour texture.
  VkSampler scenery = VK_NULL_HANDLE;
  // The baked terrain shadow.
  VkSampler terrainShadow = VK_NULL_HANDLE;
};

// The entries of the texture array: each named texture that was loaded, with the car's or the
// scenery's sampler by its slot; the terrain shadow (when it exists) in its slot with its own
// sampler; every other entry a copy of the fallback slot's, which therefore must have been loaded.
std::array<VkDescriptorImageInfo, kTextureSlotCount>
textureArrayEntries(const std::map<std::string, VkImageView, std::less<>>& views, const TextureArraySamplers& samplers,
                    VkImageView terrainShadow);

} // namespace orvo
