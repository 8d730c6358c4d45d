#pragma once

#include "KindCreateInfo.h"
#include "game/car/CarState.h"
#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

#include <SDL3/SDL_events.h>

#include <array>
#include <cstdint>
#include <functional>

namespace orvo {

class CockpitObject;
class SteeringWheelObject;
class WheelObject;

// The player's car as the scene draws it: poses itself, its wheels, the steering wheel and the
// cockpit from the car's state, and hands the driver's keys and pad to whoever drives.
class CarObject : public RaceObject {
public:
  static constexpr uint32_t kKind = kCarKind.kind;
  static constexpr const char* kName = kCarKind.name;
  // Where the driver's events go: the race's car.
  using Driver = std::function<void(const SDL_Event&)>;

  // The wheels come front-left, front-right, rear-left, rear-right; the scene owns them, the
  // steering wheel and the cockpit.
  CarObject(const GameObjectCreateInfo& info, const std::array<WheelObject*, 4>& carWheels,
            SteeringWheelObject* carSteeringWheel, CockpitObject* carCockpit);

  void setDriver(Driver newDriver) { driver = std::move(newDriver); }
  void onEvent(const SDL_Event& event) override;
  // Poses the car and its parts as the state says.
  void show(const CarState& car);

  const std::array<WheelObject*, 4>& getWheels() const { return wheels; }
  SteeringWheelObject* getSteeringWheel() const { return steeringWheel; }
  CockpitObject* getCockpit() const { return cockpit; }

  ObjectLook look() const override {
    return {{1.0f, 1.0f, 1.0f, 1.0f}, {0.4f, 1.0f, 0.4f, 64.0f}, slotIndex(kCarKind.slot)};
  }

private:
  std::array<WheelObject*, 4> wheels;
  SteeringWheelObject* steeringWheel;
  CockpitObject* cockpit;
  Driver driver;
};

} // namespace orvo
