#pragma once

#include "KindCreateInfo.h"
#include "game/car/CarState.h"
#include "game/car/Wheel.h"
#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

#include <cstdint>

namespace orvo {

// One of the car's four wheels as drawn: posed, and shining as much as its tyre is fresh, as the
// car's state says.
class WheelObject : public RaceObject {
public:
  static constexpr uint32_t kKind = kWheelKind.kind;
  static constexpr const char* kName = kWheelKind.name;

  explicit WheelObject(const GameObjectCreateInfo& info) : RaceObject(info) {}

  void show(const WheelState& wheel);

  // The third material factor of the wheel's draw; never negative.
  float getSpecularStrength() const { return specularStrength; }

  ObjectLook look() const override {
    return {kGrey, {0.3f, 2.0f, specularStrength, 10.0f}, slotIndex(kWheelKind.slot)};
  }

private:
  float specularStrength = Wheel::kFreshShine;
};

} // namespace orvo
