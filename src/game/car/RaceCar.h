#pragma once

#include "CarState.h"
#include "DriverInput.h"
#include "DrivingModel.h"
#include "SteeringWheelTurn.h"
#include "TyreSlip.h"
#include "Wheel.h"
#include "game/core/Pose.h"

#include <SDL3/SDL_events.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>

namespace orvo {

// The player's car: the driver's input moves its controls, the driving model turns them into
// engine speed, drive-wheel speed, a distance along the car's axis and a yaw, and the car moves,
// rolling its wheels and turning its steering wheel. The physics world only reports its contacts.
class RaceCar {
public:
  // Order of the wheels; the rear pair is driven, the front pair steers.
  using enum DrivingModel::WheelIndex;

  // The car keeps its engine and gearbox for its whole life; both are needed.
  RaceCar(const Pose& start, std::unique_ptr<Engine> carEngine, std::unique_ptr<Gearbox> carGearbox);

  // The driver's keyboard and gamepad inputs (the autopilot sends the same events).
  void onEvent(const SDL_Event& event);
  // One step of the driving model at the race's fixed rate.
  void step(float deltaSeconds);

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
  // Puts the car (and its wheels, until the next step poses them) at `newPosition`.
  void setPosition(const glm::vec3& newPosition);
  void setRotation(const glm::quat& newRotation) { pose.rotation = newRotation; }
  // Back on the grid at the origin facing -Z with the wheel straight; speeds, gear, the pedals and
  // the engine stay as they are.
  void resetToSpawn();
  // At rest where it stands, in first gear with the engine at idle (the quick restart).
  void comeToRest();
  // The player's bindings and steering feel, which the driver's input follows from now on.
  void setControls(const Controls& controls) { input.setControls(controls); }
  // The driver takes the car from another at speed (the autopilot): the pedals keep the values they
  // had until the driver's own pedal input changes them; the wheel is let go to the centre.
  void handOver() { input.handOver(); }
  // Nothing the driver held stays pressed (the window lost the keyboard).
  void releaseControls() { input.release(); }

  // Everything the car shows of itself now.
  CarState state() const;

  const Pose& getPose() const { return pose; }
  const glm::vec3& getPosition() const { return pose.position; }
  const glm::quat& getRotation() const { return pose.rotation; }
  Engine& getEngine() { return drivingModel.getEngine(); }
  const Engine& getEngine() const { return drivingModel.getEngine(); }
  Gearbox& getGearbox() { return drivingModel.getGearbox(); }
  const Gearbox& getGearbox() const { return drivingModel.getGearbox(); }
  DrivingModel::Wheels& getWheels() { return wheels; }
  const DrivingModel::Wheels& getWheels() const { return wheels; }
  const SteeringWheelTurn& getSteeringWheel() const { return steeringWheel; }
  const DriverInput& getInput() const { return input; }

  // Metres per second along the nose.
  float getSpeed() const { return speed; }
  float getTravel() const { return travel; }
  const glm::vec3& getLocalAxis() const { return localAxis; }
  const glm::vec3& getAxis() const { return axis; }

private:
  void poseParts(float steerDegrees);

  Pose pose;
  DrivingModel::Wheels wheels;
  SteeringWheelTurn steeringWheel;
  float speed = 0.0f;
  // The share of the next step's travel that the wall in front leaves the car (1 clear of walls).
  float wallSlide = 1.0f;
  // Signed distance along `axis` in the last step; never positive, as there is no reverse.
  float travel = 0.0f;
  glm::vec3 localAxis{0.0f, 0.0f, 1.0f};
  // localAxis in world space; it points to the car's rear.
  glm::vec3 axis{0.0f, 0.0f, 1.0f};
  DrivingModel drivingModel;
  DriverInput input;
  TyreSlip tyreSlip;
  float slip = 0.0f;
};

} // namespace orvo
