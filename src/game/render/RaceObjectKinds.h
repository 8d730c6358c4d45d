#pragma once

#include "TextureSlotTable.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace orvo {

// One kind of race object: the name its objects carry, the kind tag the world set-up gives them,
// the texture slot they show and whether they cast a shadow into the cascades.
struct RaceObjectKind {
  const char* name;
  uint32_t kind;
  TextureSlot slot;
  bool castsShadow;
};

// No shadow from the steering wheel (inside the cockpit's shadow anyway), the mountains (baked once
// instead), the sky and the sun, which are no solid scenery (drawn into the cascades they would
// throw a box's shadow onto the grid), nor the flat track and ground, which could only shadow
// themselves but would fill every layer each frame.
inline constexpr RaceObjectKind kWheelKind{"Tire", 1, TextureSlot::Rubber, true};
inline constexpr RaceObjectKind kSteeringWheelKind{"Steering Wheel", 7, TextureSlot::SteeringWheel, false};
inline constexpr RaceObjectKind kCockpitKind{"Cockpit", 17, TextureSlot::Cockpit, true};
inline constexpr RaceObjectKind kCarKind{"Car", 2, TextureSlot::Livery, true};
inline constexpr RaceObjectKind kTrackKind{"Track", 3, TextureSlot::Track, false};
// A 50 m board shows TextureSlot::FiftyMetreBoard instead.
inline constexpr RaceObjectKind kBoardKind{"Board", 5, TextureSlot::HundredMetreBoard, true};
inline constexpr RaceObjectKind kBarrierKind{"Barrier", 16, TextureSlot::Barrier, true};
inline constexpr RaceObjectKind kTerrainKind{"Terrain", 4, TextureSlot::Terrain, false};
inline constexpr RaceObjectKind kSkyboxKind{"Skybox", 1, TextureSlot::Rubber, false};
inline constexpr RaceObjectKind kMountainTerrainKind{"Mountain Terrain", 0, TextureSlot::Rubber, false};
// The sun's occlusion draw pushes its kind tag as the texture slot: the glow's.
inline constexpr RaceObjectKind kSunKind{"Sun", static_cast<uint32_t>(TextureSlot::SunGlow), TextureSlot::SunGlow,
                                         false};

inline constexpr std::array kRaceObjectKinds{kWheelKind,  kSteeringWheelKind,   kCockpitKind, kCarKind,
                                             kTrackKind,  kBoardKind,           kBarrierKind, kTerrainKind,
                                             kSkyboxKind, kMountainTerrainKind, kSunKind};

// Whether an object of this name casts a shadow: never a debug drawing ("DEBUG_...") nor a steering
// wheel of any name; an object named as a kind casts as that kind does; any other name (a variant
// such as "Mountain Terrain 2") casts.
bool castsShadowByName(std::string_view name);

} // namespace orvo
