#pragma once

#include "KindCreateInfo.h"
#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

namespace orvo {

// The cockpit interior; authored in the car's model space, so it simply takes the car's pose.
class CockpitObject : public RaceObject {
public:
  static constexpr uint32_t kKind = kCockpitKind.kind;
  static constexpr const char* kName = kCockpitKind.name;

  explicit CockpitObject(const GameObjectCreateInfo& info);

  void updatePose(const glm::vec3& carPosition, const glm::quat& carRotation);

  const glm::vec3& getCarPosition() const { return carPosition; }
  const glm::quat& getCarRotation() const { return carRotation; }

  ObjectLook look() const override { return {kGrey, {0.3f, 0.1f, 0.0f, 16.0f}, slotIndex(kCockpitKind.slot)}; }

private:
  glm::vec3 carPosition{0.0f};
  glm::quat carRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace orvo
