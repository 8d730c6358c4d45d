/*
 * Runs a car that holds its wheels and steering wheel by value and reports itself through a
 * CarState copy. Each step reads the input, runs the driving model, moves the body, and then wears
 * and poses the parts and updates the tyre slip. The state is gathered from what the last step
 * left behind, so it is read after step. Wall contacts come in between steps and affect the wheels
 * at once and the reported speed one step later.
 */
#include "RaceCar.h"

#include "game/core/Speed.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvo {

RaceCar::RaceCar(const Pose& start, std::unique_ptr<Engine> carEngine, std::unique_ptr<Gearbox> carGearbox)
    : pose(start), wheels{Wheel(true, kFrontLeftMountPoint), Wheel(true, kFrontRightMountPoint),
                          Wheel(false, kRearLeftMountPoint), Wheel(false, kRearRightMountPoint)},
      drivingModel(std::move(carEngine), std::move(carGearbox)) {
  // Checked before any use, since the engine and gearbox getters dereference their pointers.
  if (!drivingModel.isComplete())
    throw std::invalid_argument("A race car needs an engine and a gearbox");
  // Places the parts before the first step, so state gives usable poses straight away.
  poseParts(0.0f);
}

void RaceCar::onEvent(const SDL_Event& event) {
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

void RaceCar::step(float deltaSeconds) {
  input.update(deltaSeconds);
  const CarControls& controls = input.controls();
  const DriveStep drive = drivingModel.step(controls, wheels, deltaSeconds);

  axis = pose.rotation * localAxis;
  travel = drive.travel;
  // The travel is left unscaled, as the wall itself pushes the car back out; only the reported
  // speed allows for it.
  speed = drive.speed * wallSlide;
  wallSlide = 1.0f;
  pose.position += axis * travel;
  // Built as w, x, y, z from half the yaw, about +Y. Multiplying it on the left turns the car
  // about the world's vertical, not its own.
  const glm::quat turn(std::cos(drive.yaw / 2.0f), 0.0f, std::sin(drive.yaw / 2.0f), 0.0f);
  // Renormalised so thousands of small turns cannot let the rotation drift off unit length.
  pose.rotation = glm::normalize(turn * pose.rotation);

  // Uses the speed after the wall's share is taken off, so a car held against a wall does not wear
  // its tyres as if it moved freely.
  const float slide = Wheel::slideOf(toKmh(speed), controls.brake, controls.steering);
  for (Wheel& wheel : wheels)
    wheel.scrub(slide, deltaSeconds);
  // Has to follow the body's move and turn, or the parts would trail it by one step.
  poseParts(drive.steerDegrees);
  // Gets the heading from before this step's turn, the one the travel was made along.
  slip = tyreSlip.update(axis, speed, deltaSeconds);
}

// Relies on travel and the body's pose being current; the constructor calls it with a travel of 0.
void RaceCar::poseParts(float steerDegrees) {
  for (Wheel& wheel : wheels)
    wheel.roll(travel, pose, steerDegrees);
  steeringWheel.turn(pose, input.controls().steering);
}

void RaceCar::meetWall(const glm::vec3& outOfWall) {
  // The local axis points to the rear, so its negative is the nose.
  const glm::vec3 forward = -(pose.rotation * localAxis);
  const float intoWall = -glm::dot(forward, outOfWall);
  if (intoWall <= 0.0f)
    return;
  // Moving at v along `forward`, the car keeps v - (v . n) n, of which v (1 - intoWall^2) lies
  // along its axis.
  DrivingModel::scaleDrivenWheelSpeed(1.0f - intoWall * intoWall, wheels);
  // Driving in at 30 degrees to the wall makes intoWall 0.5: the wheels keep 0.75 of their speed
  // and the next reported speed is scaled by about 0.87.
  wallSlide = std::sqrt(1.0f - std::min(intoWall * intoWall, 1.0f));
}

void RaceCar::setPosition(const glm::vec3& newPosition) {
  pose.position = newPosition;
  for (Wheel& wheel : wheels)
    wheel.moveWith(newPosition);
}

void RaceCar::resetToSpawn() {
  pose = {};
  for (Wheel& wheel : wheels)
    wheel.reset();
  // The input has to be centred as well as the steering wheel, or the next step would turn it back
  // to the old steering.
  input.centreSteering();
  steeringWheel.turn(pose, 0.0f);
}

// Leaves the pose, the input and a failed engine's flag as they are; a failed engine drops back to
// 0 rpm in the next step.
void RaceCar::comeToRest() {
  speed = 0.0f;
  travel = 0.0f;
  wallSlide = 1.0f;
  for (Wheel& wheel : wheels)
    wheel.setAngularSpeed(0.0f);
  getGearbox().gear = 1;
  getEngine().rpm = getEngine().idleRpm;
}

CarState RaceCar::state() const {
  // The downshift outlook uses the wheel speed after the step, while the engine speed comes from
  // the wheel speed before it.
  CarState state{.body = pose,
                 .steeringWheel = steeringWheel.getPose(),
                 .steeringWheelAngle = steeringWheel.getRotationAngle(),
                 .speed = speed,
                 .axis = axis,
                 .engineRpm = getEngine().rpm,
                 .engineFailed = getEngine().failed,
                 .gear = getGearbox().gear,
                 .downshift = downshiftOutlook(),
                 .controls = input.controls(),
                 .keys = {.throttle = input.isKeyThrottle(),
                          .brake = input.isKeyBrake(),
                          .steerLeft = input.isKeySteerLeft(),
                          .steerRight = input.isKeySteerRight()},
                 .keyboardDriving = input.isKeyboardDriving(),
                 .forwardAcceleration = tyreSlip.getForwardAcceleration(),
                 .sidewaysAcceleration = tyreSlip.getSidewaysAcceleration(),
                 .tyreSlip = slip};
  // The values follow WheelState's field order. The last four are all floats, so swapping two
  // would still compile.
  for (size_t i = 0; i < wheels.size(); ++i)
    state.wheels[i] = {wheels[i].getPose(), wheels[i].getShine(), wheels[i].getAngularSpeed(),
                       wheels[i].getSteerAngle(), wheels[i].getSpinAngle()};
  return state;
}

} // namespace orvo
