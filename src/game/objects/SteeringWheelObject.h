#pragma once

#include "KindCreateInfo.h"
#include "game/car/CarState.h"
#include "game/car/Gearbox.h"
#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

#include <cstdint>

namespace orvo {

// The steering wheel in the cockpit as drawn: turned as the car's state says, showing the engaged
// gear on its face.
class SteeringWheelObject : public RaceObject {
public:
  static constexpr uint32_t kKind = kSteeringWheelKind.kind;
  static constexpr const char* kName = kSteeringWheelKind.name;

  explicit SteeringWheelObject(const GameObjectCreateInfo& info) : RaceObject(info) {}

  void show(const CarState& car);

  // The gear shown on the wheel, 0 (neutral) to 6; it picks the wheel's texture.
  int getGearDisplay() const { return gear; }

  ObjectLook look() const override { return {kGrey, {0.3f, 0.1f, 0.0f, 16.0f}, steeringWheelSlot(gear)}; }

private:
  int gear = Gearbox::kNeutral;
};

} // namespace orvo
