/*
 * Keeps the cockpit on the car by copying the given pose twice, for its getters and into its
 * inherited pose.
 */
#include "CockpitObject.h"

namespace orvo {

CockpitObject::CockpitObject(const GameObjectCreateInfo& info) : RaceObject(info) {}

void CockpitObject::updatePose(const glm::vec3& newCarPosition, const glm::quat& newCarRotation) {
  carPosition = newCarPosition;
  carRotation = newCarRotation;
  position = carPosition;
  rotation = carRotation;
}

} // namespace orvo
