#pragma once

#include <vulkan/vulkan_core.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace orvo {

inline constexpr uint32_t kTextureSlotCount = 32;
// The slot of the baked terrain shadow.
inline constexpr uint32_t kTerrainShadowSlot = 31;
// The slot every unused entry copies.
inline constexpr uint32_t kFallbackSlot = 1;

// The texture each slot of the texture array shows, by name; an empty name marks a slot that
// shows a copy of the fallback slot (and slot 31 the baked terrain shadow when there is one).
inline constexpr std::array<std::string_view, kTextureSlotCount> kTextureSlotNames{
    "flare_ghost",      "rubber",           "livery",           "track",
    "terrain",          "100m board",       "50m board",        "steering wheel",
    "steering wheel 1", "steering wheel 2", "steering wheel 3", "steering wheel 4",
    "steering wheel 5", "steering wheel 6", "sun_glow",         "flare_halo",
    "barrier",          "flare_halo_rgb",   "cockpit"};

// The 32 entries of the texture array: each named texture that was loaded, with the colour
// sampler; the terrain shadow (when it exists) in its slot with its own sampler; every other
// entry a copy of the fallback slot, which therefore must have been loaded.
std::array<VkDescriptorImageInfo, kTextureSlotCount>
textureArrayEntries(const std::map<std::string, VkImageView, std::less<>>& views, VkSampler textureSampler,
                    VkImageView terrainShadow, VkSampler terrainShadowSampler);

} // namespace orvo
