#include "Autopilot.h"

#include "RaceCar.h"
#include "game/level/LevelData.h"
#include "game/core/Speed.h"

#include <SDL3/SDL_events.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvo {

namespace {

constexpr float kLineStep = 2.0f;      // metres between driving-line points
constexpr size_t kSearchAhead = 40;    // line points searched ahead for the nearest one
constexpr float kShiftCeilingRpm = 8600.0f; // never pick a gear that would run into the limiter
constexpr float kShiftInterval = 0.3f;      // seconds between gear changes, as a hand on the paddles
constexpr float kSpeedLead = 0.25f;         // seconds: the speed target is read this far ahead

glm::vec2 planar(const glm::vec3& v) {
  return {v.x, v.z};
}

} // namespace

Autopilot::Autopilot(RaceCar& driven, const level::Circuit& track, CornerCut corner)
    : car(driven), circuit(track), line(level::drivingLine(track, level::kCarLimits, kLineStep)), cut(corner) {}

float Autopilot::distanceDriven() const {
  return static_cast<float>(laps) * circuit.length() + line[nearest].distance;
}

void Autopilot::drive(float deltaSeconds) {
  followLine();
  const float speed = car.getSpeed();
  steer(speed, lookaheadDistance(speed));
  controlSpeed(speed);
  chooseGear(deltaSeconds);
}

void Autopilot::followLine() {
  // Search only a little ahead so that a nearby stretch of another part of the lap never wins.
  const glm::vec2 position = planar(car.getPosition());
  size_t best = nearest;
  float bestDistance = glm::distance(position, line[nearest].position);
  for (size_t step = 1; step <= kSearchAhead; ++step) {
    const size_t candidate = (nearest + step) % line.size();
    const float distance = glm::distance(position, line[candidate].position);
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  if (best < nearest)
    ++laps;
  nearest = best;
}

float Autopilot::lookaheadDistance(float speed) const {
  const float along = line[nearest].distance;
  if (along >= cut.fromDistance && along <= cut.toDistance)
    return cut.lookahead;
  return std::clamp(5.0f + 0.4f * speed, 8.0f, 30.0f);
}

void Autopilot::steer(float speed, float lookahead) {
  const glm::vec2 position = planar(car.getPosition());
  const level::DrivingLinePoint& here = line[nearest];
  const float along = here.distance + glm::dot(position - here.position, level::Circuit::forward(here.heading));
  const glm::vec2 toTarget = circuit.at(along + lookahead).position - position;

  // The car's nose is its -Z axis; headings grow to the left, as on the circuit.
  const glm::vec3 nose = car.getRotation() * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec2 forward = glm::normalize(planar(nose));
  const glm::vec2 left{forward.y, -forward.x};
  const float alpha = std::atan2(glm::dot(toTarget, left), glm::dot(toTarget, forward));
  // Pure pursuit: the arc through the car that reaches the target point.
  const float curvature = 2.0f * std::sin(alpha) / std::max(glm::length(toTarget), 1.0f);

  float steering = 0.0f;
  const float steerFactor = 1.0f - std::clamp(toKmh(car.getSpeed()) / level::kCarLimits.steerFreeSpeedKmh, 0.0f, 1.0f);
  if (speed > 0.5f && steerFactor > 0.0f)
    steering = std::clamp(curvature * speed / (level::kCarLimits.yawRateAtRest * steerFactor), -1.0f, 1.0f);
  // The stick's X axis is positive to the right; steering is positive to the left.
  if (steering != sentSteering) {
    sendAxis(SDL_GAMEPAD_AXIS_LEFTX, -steering);
    sentSteering = steering;
  }
}

void Autopilot::controlSpeed(float speed) {
  const size_t lead = static_cast<size_t>(speed * kSpeedLead / kLineStep);
  lastTargetKmh = line[(nearest + lead) % line.size()].targetSpeedKmh;
  const float error = toMetresPerSecond(lastTargetKmh) - speed;

  float throttle = 0.0f;
  float brake = 0.0f;
  if (error > -1.0f)
    throttle = std::clamp(0.3f + 0.6f * error, 0.0f, 1.0f);
  else
    brake = std::clamp(-0.5f * (error + 1.0f), 0.0f, 1.0f);
  if (throttle != sentThrottle) {
    sendAxis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, throttle);
    sentThrottle = throttle;
  }
  if (brake != sentBrake) {
    sendAxis(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, brake);
    sentBrake = brake;
  }
}

void Autopilot::chooseGear(float deltaSeconds) {
  sinceShift += deltaSeconds;
  if (sinceShift < kShiftInterval)
    return;
  const Gearbox& gearbox = car.getGearbox();
  const Engine& engine = car.getEngine();
  const float wheelSpeed = car.getSpeed() / car.getWheels()[RaceCar::kRearLeft].getRadius();

  // The engine pulls hardest where (1 - rpm / limiter) x ratio is largest; the revs never fall
  // below idle, so first gear is best from rest.
  int best = gearbox.gear;
  float bestDrive = -1.0f;
  for (int gear = 1; gear <= Gearbox::kTopGear; ++gear) {
    const float rpm = std::max(engine.idleRpm, wheelSpeed * DrivingModel::kRpmPerWheelSpeed * gearbox.ratio(gear));
    if (rpm > kShiftCeilingRpm)
      continue;
    const float drive = (1.0f - rpm / engine.limiterRpm) * gearbox.ratio(gear);
    if (drive > bestDrive) {
      best = gear;
      bestDrive = drive;
    }
  }
  if (best > gearbox.gear)
    pressButton(SDL_GAMEPAD_BUTTON_SOUTH);
  else if (best < gearbox.gear)
    pressButton(SDL_GAMEPAD_BUTTON_EAST);
}

void Autopilot::sendAxis(SDL_GamepadAxis axis, float value) {
  SDL_Event event{};
  event.gaxis.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
  event.gaxis.which = DriverInput::kFactoryPad;
  event.gaxis.axis = static_cast<Uint8>(axis);
  event.gaxis.value = static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * DriverInput::kAxisScale));
  car.onEvent(event);
}

void Autopilot::pressButton(SDL_GamepadButton button) {
  SDL_Event event{};
  event.gbutton.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
  event.gbutton.which = DriverInput::kFactoryPad;
  event.gbutton.button = static_cast<Uint8>(button);
  event.gbutton.down = true;
  car.onEvent(event);
  event.gbutton.type = SDL_EVENT_GAMEPAD_BUTTON_UP;
  event.gbutton.down = false;
  car.onEvent(event);
  sinceShift = 0.0f;
  ++shifts;
}

} // namespace orvo
