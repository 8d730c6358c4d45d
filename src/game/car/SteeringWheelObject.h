#pragma once

#include "Gearbox.h"
#include "KindCreateInfo.h"
#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

namespace orvo {

// The steering wheel in the cockpit: turns with the driver's steering and shows the engaged gear.
class SteeringWheelObject : public RaceObject {
public:
  static constexpr uint32_t kKind = kSteeringWheelKind.kind;
  static constexpr const char* kName = kSteeringWheelKind.name;
  // Steering changes smaller than this leave the wheel where it is, so stick noise does not jitter it.
  static constexpr float kDeadBand = 0.05f;
  // Lock to lock is twice this, in degrees.
  static constexpr float kFullRotationDegrees = 90.0f;

  explicit SteeringWheelObject(const GameObjectCreateInfo& info, const glm::vec3& hub = {0.0f, 0.075f, 0.0f});

  void updatePose(const glm::vec3& carPosition, const glm::quat& carRotation, float steering);

  // The wheel shows the engaged gear of this gearbox (the car's own) from now on.
  void showGearOf(const Gearbox& shown) { gearbox = &shown; }
  // The gear shown on the wheel, 0 (neutral) to 6; it picks the wheel's texture.
  int getGearDisplay() const { return gearbox != nullptr ? gearbox->gear : Gearbox::kNeutral; }
  const glm::vec3& getMountPoint() const { return mountPoint; }
  float getAcceptedSteering() const { return acceptedSteering; }
  // Radians about the car's +Z axis.
  float getRotationAngle() const { return rotationAngle; }
  const glm::vec3& getCarPosition() const { return carPosition; }
  const glm::quat& getCarRotation() const { return carRotation; }

  ObjectLook look() const override { return {kGrey, {0.3f, 0.1f, 0.0f, 16.0f}, steeringWheelSlot(getGearDisplay())}; }

private:
  glm::vec3 mountPoint;
  float acceptedSteering = 0.0f;
  float rotationAngle = 0.0f;
  glm::vec3 carPosition{0.0f};
  glm::quat carRotation{1.0f, 0.0f, 0.0f, 0.0f};
  const Gearbox* gearbox = nullptr;
};

} // namespace orvo
