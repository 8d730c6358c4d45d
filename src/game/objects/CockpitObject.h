#pragma once

#include "KindCreateInfo.h"
#include "game/core/Pose.h"
#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

#include <cstdint>

namespace orvo {

// The cockpit interior; authored in the car's model space, so it simply takes the car's pose.
class CockpitObject : public RaceObject {
public:
  static constexpr uint32_t kKind = kCockpitKind.kind;
  static constexpr const char* kName = kCockpitKind.name;

  explicit CockpitObject(const GameObjectCreateInfo& info) : RaceObject(info) {}

  void show(const Pose& carBody) {
    position = carBody.position;
    rotation = carBody.rotation;
  }

  ObjectLook look() const override { return {kGrey, {0.3f, 0.1f, 0.0f, 16.0f}, slotIndex(kCockpitKind.slot)}; }
};

} // namespace orvo
