/*
 * Moves the player's car one step at a time: DriverInput turns events into controls, DrivingModel
 * turns those and the wheels' speed into a travel and a yaw, and the car applies both to its own
 * pose. Wheels, steering wheel and cockpit are posed last, from the pose just reached. A wall
 * contact slows the driven wheels at once and lowers the speed shown by the next step, so it has
 * to arrive between steps.
 */
#include "CarObject.h"

#include "CockpitObject.h"
#include "SteeringWheelObject.h"
#include "WheelObject.h"
#include "framework/rhi/FatalError.h"

#include <algorithm>
#include <cmath>

namespace orvo {

CarObject::CarObject(const GameObjectCreateInfo& info, const std::array<WheelObject*, 4>& carWheels,
                     std::unique_ptr<Engine> carEngine, std::unique_ptr<Gearbox> carGearbox,
                     SteeringWheelObject* carSteeringWheel, CockpitObject* carCockpit)
    : RaceObject(info), wheels(carWheels), drivingModel(std::move(carEngine), std::move(carGearbox)),
      steeringWheel(carSteeringWheel), cockpit(carCockpit) {
  if (std::ranges::contains(wheels, nullptr) || !drivingModel.isComplete() || !steeringWheel || !cockpit)
    fatalError("CarObject needs four wheels, an engine, a gearbox, a steering wheel and a cockpit");
  // Comes after the check above because getGearbox dereferences the gearbox pointer.
  steeringWheel->showGearOf(getGearbox());
}

void CarObject::onEvent(const SDL_Event& event) {
  switch (input.onEvent(event)) {
  case DriverInput::Shift::Up:
    shiftUp();
    break;
  case DriverInput::Shift::Down:
    shiftDown();
    break;
  case DriverInput::Shift::None:
    break;
  }
}

void CarObject::step(float deltaSeconds) {
  input.update(deltaSeconds);
  const CarControls& controls = input.controls();
  const DriveStep drive = drivingModel.step(controls, wheels, deltaSeconds);

  // Taken before the turn below, so the car travels along the heading it had when the step began.
  axis = rotation * localAxis;
  travel = drive.travel;
  speedKmh = drive.speedKmh * wallSlide;
  // A contact counts for one step; a car still leaning on the wall needs another meetWall before
  // the next one.
  wallSlide = 1.0f;
  position += axis * travel;
  const glm::quat turn(std::cos(drive.yaw / 2.0f), 0.0f, std::sin(drive.yaw / 2.0f), 0.0f);
  // Renormalised so thousands of small turns cannot let the rotation drift off unit length.
  rotation = glm::normalize(turn * rotation);

  const float slide = WheelObject::slideOf(speedKmh, controls.brake, controls.steering);
  for (WheelObject* wheel : wheels) {
    wheel->updatePose(travel, position, rotation, drive.steerDegrees);
    wheel->scrub(slide, deltaSeconds);
  }
  steeringWheel->updatePose(position, rotation, controls.steering);
  cockpit->updatePose(position, rotation);
}

void CarObject::meetWall(const glm::vec3& outOfWall) {
  const glm::vec3 forward = -(rotation * localAxis);
  // The cosine between the nose and the direction into the wall: 1 head-on, 0 alongside, negative
  // when driving away, which costs no speed.
  const float intoWall = -glm::dot(forward, outOfWall);
  if (intoWall <= 0.0f)
    return;
  // Moving at v along `forward`, the car keeps v - (v . n) n, of which v (1 - intoWall^2) lies
  // along its axis.
  drivingModel.scaleDrivenWheelSpeed(1.0f - intoWall * intoWall, wheels);
  // With intoWall at 0.6 the driven wheels keep 0.64 of their speed and the shown speed is scaled
  // by 0.8. The min stops a product rounded just above 1 from giving the root of a negative
  // number.
  wallSlide = std::sqrt(1.0f - std::min(intoWall * intoWall, 1.0f));
}

void CarObject::setPosition(const glm::vec3& newPosition) {
  position = newPosition;
  for (WheelObject* wheel : wheels)
    wheel->setPosition(newPosition);
}

void CarObject::resetToSpawn() {
  position = glm::vec3(0.0f);
  rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  for (WheelObject* wheel : wheels)
    wheel->resetPose();
}

void CarObject::comeToRest() {
  speedKmh = 0.0f;
  travel = 0.0f;
  wallSlide = 1.0f;
  // The next step derives its travel from the wheels, so clearing speedKmh alone would let the car
  // roll on.
  for (WheelObject* wheel : wheels)
    wheel->setAngularSpeed(0.0f);
  getGearbox().gear = 1;
  getEngine().rpm = getEngine().idleRpm;
}

} // namespace orvo
