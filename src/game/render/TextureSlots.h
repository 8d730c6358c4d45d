#pragma once

#include "TextureSlotTable.h"

#include <vulkan/vulkan_core.h>

#include <array>
#include <map>
#include <string>

namespace orvo {

// The entries of the texture array: each named texture that was loaded, with the colour
// sampler; the terrain shadow (when it exists) in its slot with its own sampler; every other
// entry a copy of the fallback slot, which therefore must have been loaded.
std::array<VkDescriptorImageInfo, kTextureSlotCount>
textureArrayEntries(const std::map<std::string, VkImageView, std::less<>>& views, VkSampler textureSampler,
                    VkImageView terrainShadow, VkSampler terrainShadowSampler);

} // namespace orvo
