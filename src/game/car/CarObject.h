#pragma once

#include "DriverInput.h"
#include "DrivingModel.h"
#include "KindCreateInfo.h"
#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

#include <SDL3/SDL_events.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace orvo {

class CockpitObject;
class SteeringWheelObject;
class WheelObject;

// The player's car: the driver's input moves its controls, the driving model turns them into
// engine speed, drive-wheel speed, a distance along the car's axis and a yaw, and the car moves
// and poses the wheels, the steering wheel and the cockpit. The physics world only reports the
// car's contacts.
class CarObject : public RaceObject {
public:
  static constexpr uint32_t kKind = kCarKind.kind;
  static constexpr const char* kName = kCarKind.name;
  // Order of `wheels`; the rear pair is driven, the front pair steers.
  using enum DrivingModel::WheelIndex;

  // The wheels come front-left, front-right, rear-left, rear-right. The scene owns the wheels, the
  // steering wheel and the cockpit; the car keeps its engine and gearbox for its whole life.
  CarObject(const GameObjectCreateInfo& info, const std::array<WheelObject*, 4>& carWheels,
            std::unique_ptr<Engine> carEngine, std::unique_ptr<Gearbox> carGearbox,
            SteeringWheelObject* carSteeringWheel, CockpitObject* carCockpit);

  // Samples the driver's keyboard and gamepad inputs.
  void onEvent(const SDL_Event& event) override;
  // One step of the driving model. The race steps the car at its own fixed rate; the scene's
  // update once per frame leaves it alone.
  void step(float deltaSeconds);
  glm::quat getRotation() const override { return rotation; }
  // Moves the wheels to the same point too, until the next update poses them again.
  void setPosition(const glm::vec3& newPosition) override;

  void shiftUp() { drivingModel.shiftUp(); }
  void shiftDown() { drivingModel.shiftDown(); }
  // What shifting down now would do to the engine; none in neutral and first gear.
  std::optional<DownshiftOutlook> downshiftOutlook() const { return drivingModel.downshiftOutlook(wheels); }
  // A wall has pushed the car back out along `outOfWall` (unit length): the part of its motion
  // that went into the wall is gone, and the driven wheels roll on at what is left of it along the
  // car's axis, so the engine, the speedometer and the steering go by where the car really goes.
  // While it leans on the wall at an angle, the wall takes out what of each step's travel goes
  // into it, and the speed shown is what is left: the car's speed along the wall.
  void meetWall(const glm::vec3& outOfWall);
  // Back on the grid at the origin facing -Z; speeds, gear, inputs and the engine stay as they are.
  void resetToSpawn();
  // At rest where it stands, in first gear with the engine at idle (the quick restart).
  void comeToRest();
  // The player's bindings and steering feel, which the driver's input follows from now on.
  void setControls(const Controls& controls) { input.setControls(controls); }
  // The driver takes the car from another at speed (the autopilot): the steering and the pedals
  // keep the values they had, each until the driver's own input for it changes it.
  void handOver() { input.handOver(); }

  Engine& getEngine() { return drivingModel.getEngine(); }
  const Engine& getEngine() const { return drivingModel.getEngine(); }
  Gearbox& getGearbox() { return drivingModel.getGearbox(); }
  const Gearbox& getGearbox() const { return drivingModel.getGearbox(); }
  const std::array<WheelObject*, 4>& getWheels() const { return wheels; }
  SteeringWheelObject* getSteeringWheel() const { return steeringWheel; }
  CockpitObject* getCockpit() const { return cockpit; }

  float getSpeedKmh() const { return speedKmh; }
  float getTravel() const { return travel; }
  const glm::vec3& getLocalAxis() const { return localAxis; }
  const glm::vec3& getAxis() const { return axis; }
  float getThrottle() const { return input.controls().throttle; }
  float getBrake() const { return input.controls().brake; }
  float getSteering() const { return input.controls().steering; }
  bool isKeyThrottle() const { return input.isKeyThrottle(); }
  bool isKeyBrake() const { return input.isKeyBrake(); }
  bool isKeySteerRight() const { return input.isKeySteerRight(); }
  bool isKeySteerLeft() const { return input.isKeySteerLeft(); }
  bool isKeyboardDriving() const { return input.isKeyboardDriving(); }

  ObjectLook look() const override {
    return {{1.0f, 1.0f, 1.0f, 1.0f}, {0.4f, 1.0f, 0.4f, 64.0f}, slotIndex(kCarKind.slot)};
  }

private:
  std::array<WheelObject*, 4> wheels;
  float speedKmh = 0.0f;
  // The share of the next step's travel that the wall in front leaves the car (1 clear of walls).
  float wallSlide = 1.0f;
  // Signed distance along `axis` in the last step; never positive, as there is no reverse.
  float travel = 0.0f;
  glm::vec3 localAxis{0.0f, 0.0f, 1.0f};
  // localAxis in world space; it points to the car's rear.
  glm::vec3 axis{0.0f, 0.0f, 1.0f};
  DrivingModel drivingModel;
  SteeringWheelObject* steeringWheel;
  CockpitObject* cockpit;
  DriverInput input;
};

} // namespace orvo
