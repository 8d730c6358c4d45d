#include "CarObject.h"

#include "CockpitObject.h"
#include "SteeringWheelObject.h"
#include "WheelObject.h"
#include "framework/rhi/FatalError.h"
#include "game/level/LevelData.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr float kAxisScale = 32767.0f;
constexpr float kKeySteerRate = 2.0f;    // per second while A or D is held
constexpr float kSteerReturnRate = 4.0f; // per second once released
constexpr float kSteerSnap = 0.1f;
// Neutral revs move per step, not per second: +200 with the pedal fully down, -200 with it
// released, in proportion between.
constexpr float kNeutralRevStep = 200.0f;
constexpr float kEngineBraking = 25.0f;
constexpr float kRollingLoss = 2.0f;
constexpr float kBrakeLoss = 15.0f;
constexpr float kSteeringLoss = 8.0f;

} // namespace

CarObject::CarObject(const GameObjectCreateInfo& info, const std::array<WheelObject*, 4>& carWheels,
                     std::unique_ptr<Engine> carEngine, std::unique_ptr<Gearbox> carGearbox,
                     SteeringWheelObject* carSteeringWheel, CockpitObject* carCockpit)
    : RaceObject(info), wheels(carWheels), engine(std::move(carEngine)), gearbox(std::move(carGearbox)),
      steeringWheel(carSteeringWheel), cockpit(carCockpit) {
  if (std::ranges::contains(wheels, nullptr) || !engine || !gearbox || !steeringWheel || !cockpit)
    fatalError("CarObject needs four wheels, an engine, a gearbox, a steering wheel and a cockpit");
  steeringWheel->showGearOf(*gearbox);
}

void CarObject::onEvent(const SDL_Event& event) {
  switch (event.type) {
  case SDL_EVENT_KEY_DOWN:
  case SDL_EVENT_KEY_UP:
    onKey(event.key);
    break;
  case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    if (event.gbutton.button == SDL_GAMEPAD_BUTTON_SOUTH)
      shiftUp();
    else if (event.gbutton.button == SDL_GAMEPAD_BUTTON_EAST)
      shiftDown();
    keyboardDriving = false;
    break;
  case SDL_EVENT_GAMEPAD_AXIS_MOTION:
    onGamepadAxis(event.gaxis);
    break;
  default:
    break;
  }
}

void CarObject::onKey(const SDL_KeyboardEvent& key) {
  const bool down = key.type == SDL_EVENT_KEY_DOWN;
  if (down)
    keyboardDriving = true;
  switch (key.scancode) {
  case SDL_SCANCODE_W:
    keyThrottle = down;
    keptPedals = false;
    break;
  case SDL_SCANCODE_S:
    keyBrake = down;
    keptPedals = false;
    break;
  case SDL_SCANCODE_D:
    keySteerRight = down;
    keptSteering = false;
    break;
  case SDL_SCANCODE_A:
    keySteerLeft = down;
    keptSteering = false;
    break;
  case SDL_SCANCODE_UP:
    if (down && !key.repeat)
      shiftUp();
    break;
  case SDL_SCANCODE_DOWN:
    if (down && !key.repeat)
      shiftDown();
    break;
  default:
    break;
  }
}

void CarObject::onGamepadAxis(const SDL_GamepadAxisEvent& motion) {
  const float value = static_cast<float>(motion.value) / kAxisScale;
  switch (motion.axis) {
  case SDL_GAMEPAD_AXIS_LEFTX:
    keptSteering = false;
    // Stick to the left is positive steering. The most negative raw value would overshoot full
    // lock by a hair, hence the clamp.
    steering = std::clamp(-value, -1.0f, 1.0f);
    if (steering > kDeadZone) {
      keySteerLeft = true;
      keySteerRight = false;
      keyboardDriving = false;
    } else if (steering < -kDeadZone) {
      keySteerRight = true;
      keySteerLeft = false;
      keyboardDriving = false;
    } else {
      keySteerLeft = false;
      keySteerRight = false;
      steering = 0.0f;
    }
    break;
  case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER:
  case SDL_GAMEPAD_AXIS_LEFT_TRIGGER: {
    const bool isThrottle = motion.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
    float& pedal = isThrottle ? throttle : brake;
    keptPedals = false;
    bool& pressed = isThrottle ? keyThrottle : keyBrake;
    pedal = std::clamp(value, 0.0f, 1.0f);
    if (pedal < kDeadZone) {
      pedal = 0.0f;
      pressed = false;
    } else {
      pressed = true;
      keyboardDriving = false;
    }
    break;
  }
  default:
    break;
  }
}

void CarObject::shiftUp() {
  if (gearbox->gear < Gearbox::kTopGear)
    ++gearbox->gear;
}

void CarObject::shiftDown() {
  if (gearbox->gear > Gearbox::kNeutral)
    --gearbox->gear;
}

float CarObject::engineRpmAt(float rearWheelSpeed, const Gearbox& gearbox, int gear) {
  return rearWheelSpeed * kRpmPerWheelSpeed * gearbox.ratio(gear) * gearbox.finalDrive;
}

float CarObject::drivenWheelSpeed() const {
  return (wheels[kRearLeft]->getAngularSpeed() + wheels[kRearRight]->getAngularSpeed()) / 2.0f;
}

std::optional<DownshiftOutlook> CarObject::downshiftOutlook() const {
  return orvo::downshiftOutlook(drivenWheelSpeed(), *gearbox, *engine);
}

void CarObject::applyKeyboardInputs(float deltaSeconds) {
  if (!keptPedals) {
    throttle = keyThrottle ? 1.0f : 0.0f;
    brake = keyBrake ? 1.0f : 0.0f;
  }
  if (keptSteering)
    return;
  if (keySteerLeft)
    steering = std::min(steering + kKeySteerRate * deltaSeconds, 1.0f);
  if (keySteerRight)
    steering = std::max(steering - kKeySteerRate * deltaSeconds, -1.0f);
  if (!keySteerLeft && !keySteerRight) {
    // Towards the centre and no further: a long step that went past it would swing the wheel to
    // the other side, and the next one back, for ever.
    const float back = kSteerReturnRate * deltaSeconds;
    steering = steering < 0.0f ? std::min(steering + back, 0.0f) : std::max(steering - back, 0.0f);
    if (steering > -kSteerSnap && steering < kSteerSnap)
      steering = 0.0f;
  }
}

float CarObject::driveValue() const {
  float drive = (1.0f - engine->rpm / engine->limiterRpm) * throttle * engine->torque;
  if (throttle == 0.0f && engine->rpm > engine->idleRpm)
    drive -= kEngineBraking;
  if (engine->failed || gearbox->gear == Gearbox::kNeutral)
    drive = 0.0f;
  return drive * gearbox->ratio() * gearbox->finalDrive * 0.5f;
}

void CarObject::updateEngineSpeed(float rearWheelSpeed) {
  float& rpm = engine->rpm;
  if (gearbox->gear == Gearbox::kNeutral)
    rpm = rpm + kNeutralRevStep * (2.0f * throttle - 1.0f);
  else
    rpm = engineRpmAt(rearWheelSpeed, *gearbox, gearbox->gear);

  if (rpm < engine->idleRpm)
    rpm = engine->idleRpm;
  else if (rpm > engine->limiterRpm && rpm < engine->failureRpm)
    rpm = engine->limiterRpm;
  else if (engine->failsAt(rpm))
    engine->failed = true;
  if (engine->failed)
    rpm = 0.0f;
}

void CarObject::step(float deltaSeconds) {
  const float dt = deltaSeconds;
  if (keyboardDriving)
    applyKeyboardInputs(dt);

  const float drive = driveValue();
  // Taken before this step's integration: the car moves with the speed the wheels had.
  const float rearWheelSpeed = drivenWheelSpeed();
  updateEngineSpeed(rearWheelSpeed);

  axis = rotation * localAxis;

  const float wheelAcceleration = drive - kRollingLoss - kBrakeLoss * brake - kSteeringLoss * std::abs(steering);
  for (WheelObject* wheel : wheels) {
    if (!wheel->isSteerable())
      wheel->setAngularSpeed(std::max(wheel->getAngularSpeed() + wheelAcceleration * dt, 0.0f));
  }

  travel = -(wheels[kRearLeft]->getRadius() * rearWheelSpeed * dt);
  position += axis * travel;
  speedKmh = -travel / dt / 1000.0f * 3600.0f;

  float steerFactor = 1.0f - std::min(1.0f, std::max(0.0f, speedKmh / level::kCarLimits.steerFreeSpeedKmh));
  if (speedKmh == 0.0f)
    steerFactor = 0.0f;

  float steerDegrees = steering * WheelObject::kMaxSteerDegrees;
  if (steerFactor > 0.0f)
    steerDegrees *= steerFactor;

  const float yaw = steering * steerFactor * level::kCarLimits.yawRateAtRest * dt;
  const glm::quat turn(std::cos(yaw / 2.0f), 0.0f, std::sin(yaw / 2.0f), 0.0f);
  // Renormalised so thousands of small turns cannot let the rotation drift off unit length.
  rotation = glm::normalize(turn * rotation);

  const float slide = WheelObject::slideOf(speedKmh, brake, steering);
  for (WheelObject* wheel : wheels) {
    wheel->updatePose(travel, position, rotation, steerDegrees);
    wheel->scrub(slide, dt);
  }
  steeringWheel->updatePose(position, rotation, steering);
  cockpit->updatePose(position, rotation);
}

void CarObject::setPosition(const glm::vec3& newPosition) {
  position = newPosition;
  for (WheelObject* wheel : wheels)
    wheel->setPosition(newPosition);
}

void CarObject::handOver() {
  // The held flags are the other driver's stick and pedals, not the driver's keys.
  keySteerLeft = false;
  keySteerRight = false;
  keyThrottle = false;
  keyBrake = false;
  keptSteering = true;
  keptPedals = true;
}

void CarObject::resetToSpawn() {
  position = glm::vec3(0.0f);
  rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  for (WheelObject* wheel : wheels)
    wheel->resetPose();
}

} // namespace orvo
