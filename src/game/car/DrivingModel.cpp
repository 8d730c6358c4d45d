/*
 * Advances the drive by one step around a single quantity, the rear wheels' angular speed. Engine
 * speed follows from it through the gear ratio, travel from it through the wheel radius, and
 * throttle, brake and losses change it for the next step. Shifting only changes the gear number;
 * its effect on the engine appears when step next runs.
 */
#include "DrivingModel.h"

#include "game/level/LevelData.h"
#include "game/core/Speed.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Neutral revs move per step, not per second: +200 with the pedal fully down, -200 with it
// released, in proportion between.
constexpr float kNeutralRevStep = 200.0f;
// Taken off before gearing, so it bites harder in low gears: 25 * 2.8 * 0.5 = 35 in first, but
// 3.75 in sixth.
constexpr float kEngineBraking = 25.0f;
// This and the two losses below come off the driven wheels' acceleration directly, in rad/s^2,
// whatever the gear.
constexpr float kRollingLoss = 2.0f;
constexpr float kBrakeLoss = 15.0f;
constexpr float kSteeringLoss = 8.0f;
// Below this speed the steering scrubs off less, in proportion: at a walk it would outweigh what
// the top gears drive, and a car steering away from a wall could not move.
constexpr float kSteeringLossFullKmh = 30.0f;

} // namespace

DrivingModel::DrivingModel(std::unique_ptr<Engine> carEngine, std::unique_ptr<Gearbox> carGearbox)
    : engine(std::move(carEngine)), gearbox(std::move(carGearbox)) {}

void DrivingModel::shiftUp() {
  if (gearbox->gear < Gearbox::kTopGear)
    ++gearbox->gear;
}

// From first this goes to neutral; in neutral the request is ignored, as shiftUp ignores one in
// top gear.
void DrivingModel::shiftDown() {
  if (gearbox->gear > Gearbox::kNeutral)
    --gearbox->gear;
}

float DrivingModel::engineRpmAt(float rearWheelSpeed, const Gearbox& gearbox, int gear) {
  // At 100 rad/s third gear gives about 11459 rpm and second about 16043. Neutral's ratio of 0
  // gives 0.
  return rearWheelSpeed * kRpmPerWheelSpeed * gearbox.ratio(gear) * gearbox.finalDrive;
}

float DrivingModel::drivenWheelSpeed(const Wheels& wheels) {
  return (wheels[kRearLeft].getAngularSpeed() + wheels[kRearRight].getAngularSpeed()) / 2.0f;
}

void DrivingModel::scaleDrivenWheelSpeed(float factor, Wheels& wheels) {
  // The clamp keeps a factor outside 0 to 1 from reversing the wheels or speeding them up.
  for (Wheel& wheel : wheels)
    if (!wheel.isSteerable())
      wheel.setAngularSpeed(wheel.getAngularSpeed() * std::clamp(factor, 0.0f, 1.0f));
}

std::optional<DownshiftOutlook> DrivingModel::downshiftOutlook(const Wheels& wheels) const {
  return orvo::downshiftOutlook(drivenWheelSpeed(wheels), *gearbox, *engine);
}

float DrivingModel::driveValue(float throttle) const {
  // Pull fades to nothing as the engine nears the limiter. At 2000 rpm and full throttle it is
  // 0.78 * 81.5, about 63, which first gear turns into about 89 at the wheels.
  float drive = (1.0f - engine->rpm / engine->limiterRpm) * throttle * engine->torque;
  // Engine braking needs the pedal fully released and stops at idle, so it does not act on an
  // idling engine.
  if (throttle == 0.0f && engine->rpm > engine->idleRpm)
    drive -= kEngineBraking;
  if (engine->failed || gearbox->gear == Gearbox::kNeutral)
    drive = 0.0f;
  return drive * gearbox->ratio() * gearbox->finalDrive * 0.5f;
}

void DrivingModel::updateEngineSpeed(float throttle, float rearWheelSpeed) {
  float& rpm = engine->rpm;
  if (gearbox->gear == Gearbox::kNeutral)
    rpm = rpm + kNeutralRevStep * (2.0f * throttle - 1.0f);
  else
    rpm = engineRpmAt(rearWheelSpeed, *gearbox, gearbox->gear);

  // Of the speeds above, 11459 is held at 9000, while 16043 passes the failure speed and destroys
  // the engine.
  if (rpm < engine->idleRpm)
    rpm = engine->idleRpm;
  else if (rpm > engine->limiterRpm && rpm < engine->failureRpm)
    rpm = engine->limiterRpm;
  else if (engine->failsAt(rpm))
    engine->failed = true;
  // Tested separately so that an engine that failed in an earlier step also stays at 0, whatever
  // the wheels force on it.
  if (engine->failed)
    rpm = 0.0f;
}

DriveStep DrivingModel::step(const CarControls& controls, Wheels& wheels, float deltaSeconds) {
  const float dt = deltaSeconds;
  // Reads the engine speed the previous step left, so it has to come before updateEngineSpeed.
  const float drive = driveValue(controls.throttle);
  // Taken before this step's integration: the car moves with the speed the wheels had.
  const float rearWheelSpeed = drivenWheelSpeed(wheels);
  updateEngineSpeed(controls.throttle, rearWheelSpeed);

  const float speedKmh = toKmh(wheels[kRearLeft].getRadius() * rearWheelSpeed);
  // Half steering at 15 km/h costs 8 * 0.5 * 0.5 = 2.
  const float steeringLoss =
      kSteeringLoss * std::abs(controls.steering) * std::min(speedKmh / kSteeringLossFullKmh, 1.0f);
  const float wheelAcceleration = drive - kRollingLoss - kBrakeLoss * controls.brake - steeringLoss;
  // The floor at 0 makes brakes and losses stop the car rather than drive it backwards.
  for (Wheel& wheel : wheels) {
    if (!wheel.isSteerable())
      wheel.setAngularSpeed(std::max(wheel.getAngularSpeed() + wheelAcceleration * dt, 0.0f));
  }

  DriveStep result;
  result.travel = -(wheels[kRearLeft].getRadius() * rearWheelSpeed * dt);
  // Needs a step longer than zero; dividing by 0 would give NaN and spread it to the car's
  // rotation.
  result.speed = -result.travel / dt;

  // Steering authority falls in a straight line from 1 near rest to 0 at the limit speed, so it is
  // 0.5 at half that speed.
  float steerFactor = 1.0f - std::min(1.0f, std::max(0.0f, toKmh(result.speed) / level::kCarLimits.steerFreeSpeedKmh));
  // Without this the factor would be 1 at a standstill and the car would turn on the spot.
  if (result.speed == 0.0f)
    steerFactor = 0.0f;

  result.steerDegrees = controls.steering * Wheel::kMaxSteerDegrees;
  // A factor of 0 leaves the angle unscaled, so the front wheels of a standing car still follow
  // the steering.
  if (steerFactor > 0.0f)
    result.steerDegrees *= steerFactor;

  result.yaw = controls.steering * steerFactor * level::kCarLimits.yawRateAtRest * dt;
  return result;
}

} // namespace orvo
