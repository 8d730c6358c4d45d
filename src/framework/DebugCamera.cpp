/*
 * Keeps a position with a yaw and pitch in degrees and derives the matrices, the frustum and the
 * movement directions from them. Mouse motion and lookAt change the angles, and updateVectors must
 * follow each such change, because the view and the movement read only the stored axes. onUpdate
 * feeds the live keyboard to move, which shifts the position alone. Matrices are computed on
 * request, so a new position needs no further step.
 */
#include "DebugCamera.h"

#include "Projection.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_mouse.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Slow enough that a tap moves it a step a person can aim, even at a few frames a second; Left
// Shift for crossing the valley.
constexpr float kUnitsPerSecond = 20.0f;
constexpr float kBoostFactor = 3.0f;
constexpr float kDegreesPerPixel = 0.1f;
// Just short of straight up or down, where the look-at's up vector would become parallel to front.
constexpr float kPitchLimit = 89.0f;

// A scancode beyond the end of the key state counts as not held.
bool held(std::span<const bool> keys, SDL_Scancode code) {
  const auto index = static_cast<size_t>(code);
  return index < keys.size() && keys[index];
}

} // namespace

// The pitch is taken as given, without the limit that mouse motion and lookAt apply, so the caller
// has to stay clear of 90 degrees.
DebugCamera::DebugCamera(float initialAspect, const glm::vec3& initialPosition, float yawDegrees, float pitchDegrees)
    : position(initialPosition), aspect(initialAspect), yaw(yawDegrees), pitch(pitchDegrees) {
  for (size_t move = 0; move < kCameraMoveCount; ++move) {
    const std::span<const SDL_Scancode> keys = defaultCameraMoveKeys(static_cast<CameraMove>(move));
    moveKeys[move].assign(keys.begin(), keys.end());
  }
  updateVectors();
}

glm::mat4 DebugCamera::viewMatrix() const {
  return glm::lookAt(position, position + front, up);
}

glm::mat4 DebugCamera::projectionMatrix() const {
  return perspectiveProjection(glm::radians(kFovYDegrees), aspect, kNearPlane, kFarPlane);
}

// The aspect is stored, so a later frustumPlanes call uses the same projection as this uniform.
CameraUniform DebugCamera::computeUniform(float newAspect) {
  aspect = newAspect;
  const glm::mat4 view = viewMatrix();
  const glm::mat4 projection = projectionMatrix();
  return CameraUniform{.view = view,
                       .projection = projection,
                       .inverseView = glm::inverse(view),
                       .inverseProjection = glm::inverse(projection),
                       .position = glm::vec4(position, 1.0f),
                       .nearPlane = kNearPlane,
                       .farPlane = kFarPlane};
}

void DebugCamera::onEvent(const SDL_Event& event) {
  switch (event.type) {
  case SDL_EVENT_MOUSE_BUTTON_DOWN:
    if (event.button.button == SDL_BUTTON_LEFT)
      looking = true;
    break;
  case SDL_EVENT_MOUSE_BUTTON_UP:
    if (event.button.button == SDL_BUTTON_LEFT)
      looking = false;
    break;
  case SDL_EVENT_MOUSE_MOTION:
    if (looking) {
      yaw += event.motion.xrel * kDegreesPerPixel;
      // SDL's y grows downwards, hence the minus: moving the mouse up 100 pixels raises the pitch
      // by 10 degrees.
      pitch = std::clamp(pitch - event.motion.yrel * kDegreesPerPixel, -kPitchLimit, kPitchLimit);
      updateVectors();
    }
    break;
  default:
    break;
  }
}

void DebugCamera::onUpdate(float deltaSeconds) {
  int count = 0;
  const bool* state = SDL_GetKeyboardState(&count);
  if (state == nullptr)
    return;
  move(std::span(state, static_cast<size_t>(count)), deltaSeconds);
}

// A step of 0.1 s moves 2 units, or 6 with the boost. Directions add up, so opposite keys cancel
// out and two keys at right angles move farther than one.
void DebugCamera::move(std::span<const bool> keys, float deltaSeconds) {
  float speed = deltaSeconds * kUnitsPerSecond;
  if (isMoving(keys, CameraMove::Faster))
    speed *= kBoostFactor;
  if (isMoving(keys, CameraMove::Forward))
    position += front * speed;
  if (isMoving(keys, CameraMove::Back))
    position -= front * speed;
  if (isMoving(keys, CameraMove::Left))
    position -= right * speed;
  if (isMoving(keys, CameraMove::Right))
    position += right * speed;
  if (isMoving(keys, CameraMove::Up))
    position.y += speed;
  if (isMoving(keys, CameraMove::Down))
    position.y -= speed;
}

bool DebugCamera::isMoving(std::span<const bool> keys, CameraMove move) const {
  return std::ranges::any_of(moveKeys[static_cast<size_t>(move)], [keys](SDL_Scancode key) { return held(keys, key); });
}

// An empty list switches the move off, since no key can then be held for it.
void DebugCamera::setMoveKeys(CameraMove move, std::vector<SDL_Scancode> keys) {
  moveKeys[static_cast<size_t>(move)] = std::move(keys);
}

// Recovers the angles from the direction, the reverse of updateVectors. Eye and target must
// differ, as a zero vector cannot be normalised. The inner clamp keeps rounding from pushing asin
// outside its domain; a target straight above ends at 89 degrees.
void DebugCamera::lookAt(const glm::vec3& eye, const glm::vec3& target) {
  position = eye;
  const glm::vec3 direction = glm::normalize(target - eye);
  yaw = glm::degrees(std::atan2(direction.z, direction.x));
  pitch = std::clamp(glm::degrees(std::asin(std::clamp(direction.y, -1.0f, 1.0f))), -kPitchLimit, kPitchLimit);
  updateVectors();
}

Frustum DebugCamera::frustumPlanes() {
  return Frustum::fromMatrix(projectionMatrix() * viewMatrix());
}

// Yaw -90 with pitch 0 gives a front of (0, 0, -1). Right comes from front and world up, so it
// stays level and the camera does not roll; up needs both and is computed last.
void DebugCamera::updateVectors() {
  const float yawRadians = glm::radians(yaw);
  const float pitchRadians = glm::radians(pitch);
  front = glm::normalize(glm::vec3(std::cos(yawRadians) * std::cos(pitchRadians), std::sin(pitchRadians),
                                   std::sin(yawRadians) * std::cos(pitchRadians)));
  right = glm::normalize(glm::cross(front, glm::vec3(0.0f, 1.0f, 0.0f)));
  up = glm::normalize(glm::cross(right, front));
}

} // namespace orvo
