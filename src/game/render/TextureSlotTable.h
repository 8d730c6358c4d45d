#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvo {

// The slots of the race's texture array: the one table that the objects, the lens flare, the
// texture array and the shaders read (the shaders through texture_slots.inc.glsl, which the asset
// generator writes from kTextureSlotShaderConstants below).
inline constexpr uint32_t kTextureSlotCount = 32;

enum class TextureSlot : int32_t {
  FlareGhost = 0,
  Rubber = 1,
  Livery = 2,
  Track = 3,
  Terrain = 4,
  HundredMetreBoard = 5,
  FiftyMetreBoard = 6,
  // The steering wheel in neutral; each gear's face follows in the next slot up.
  SteeringWheel = 7,
  SunGlow = 14,
  FlareHalo = 15,
  Barrier = 16,
  FlareHaloRgb = 17,
  Cockpit = 18,
  // The baked terrain shadow, with a sampler of its own.
  TerrainShadow = 31,
};

constexpr int32_t slotIndex(TextureSlot slot) {
  return static_cast<int32_t>(slot);
}

// The slot of the steering wheel's face for the gear shown, 0 (neutral) to 6.
constexpr int32_t steeringWheelSlot(int gear) {
  return slotIndex(TextureSlot::SteeringWheel) + gear;
}

// The car's own slots: the livery, the tyres, the cockpit and every face of the steering wheel.
// Seen close by and at a slant, they may be sampled more finely than the scenery's.
inline constexpr auto kCarSlots = [] {
  std::array<uint32_t, 10> slots{};
  slots[0] = slotIndex(TextureSlot::Livery);
  slots[1] = slotIndex(TextureSlot::Rubber);
  slots[2] = slotIndex(TextureSlot::Cockpit);
  for (int gear = 0; gear <= 6; ++gear)
    slots[static_cast<size_t>(3 + gear)] = static_cast<uint32_t>(steeringWheelSlot(gear));
  return slots;
}();

// The slot of the baked terrain shadow.
inline constexpr uint32_t kTerrainShadowSlot = slotIndex(TextureSlot::TerrainShadow);
// The slot every unused entry copies.
inline constexpr uint32_t kFallbackSlot = slotIndex(TextureSlot::Rubber);

// The texture each slot of the texture array shows, by name; an empty name marks a slot that
// shows a copy of the fallback slot (and the terrain shadow's slot the baked shadow when there is
// one).
inline constexpr std::array<std::string_view, kTextureSlotCount> kTextureSlotNames = [] {
  std::array<std::string_view, kTextureSlotCount> names{};
  const auto show = [&names](int32_t slot, std::string_view texture) { names[static_cast<size_t>(slot)] = texture; };
  show(slotIndex(TextureSlot::FlareGhost), "flare_ghost");
  show(slotIndex(TextureSlot::Rubber), "rubber");
  show(slotIndex(TextureSlot::Livery), "livery");
  show(slotIndex(TextureSlot::Track), "track");
  show(slotIndex(TextureSlot::Terrain), "terrain");
  show(slotIndex(TextureSlot::HundredMetreBoard), "100m board");
  show(slotIndex(TextureSlot::FiftyMetreBoard), "50m board");
  show(steeringWheelSlot(0), "steering wheel");
  show(steeringWheelSlot(1), "steering wheel 1");
  show(steeringWheelSlot(2), "steering wheel 2");
  show(steeringWheelSlot(3), "steering wheel 3");
  show(steeringWheelSlot(4), "steering wheel 4");
  show(steeringWheelSlot(5), "steering wheel 5");
  show(steeringWheelSlot(6), "steering wheel 6");
  show(slotIndex(TextureSlot::SunGlow), "sun_glow");
  show(slotIndex(TextureSlot::FlareHalo), "flare_halo");
  show(slotIndex(TextureSlot::Barrier), "barrier");
  show(slotIndex(TextureSlot::FlareHaloRgb), "flare_halo_rgb");
  show(slotIndex(TextureSlot::Cockpit), "cockpit");
  return names;
}();

// The slot numbers the shaders use, by the name they know them by.
struct ShaderConstant {
  std::string_view name;
  int32_t value;
};
inline constexpr std::array<ShaderConstant, 2> kTextureSlotShaderConstants{{
    {"kTextureSlotCount", static_cast<int32_t>(kTextureSlotCount)},
    {"kTerrainShadowSlot", static_cast<int32_t>(kTerrainShadowSlot)},
}};

} // namespace orvo
