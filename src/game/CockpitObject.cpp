/*
 * Fills the cockpit's creation record and keeps the object on the car by copying the car's pose.
 */
#include "CockpitObject.h"

namespace orvo {

CockpitObject::CockpitObject(const GameObjectCreateInfo& info) : GameObject(info) {}

GameObjectCreateInfo CockpitObject::createInfo(std::shared_ptr<rhi::Pipeline> pipeline,
                                               std::shared_ptr<Geometry> mesh) {
  GameObjectCreateInfo info;
  info.pipeline = std::move(pipeline);
  info.mesh = std::move(mesh);
  info.name = kName;
  info.kind = kKind;
  return info;
}

// No offset is added, so the mesh's origin lands exactly on the car's position and turns with it.
void CockpitObject::updatePose(const glm::vec3& newCarPosition, const glm::quat& newCarRotation) {
  carPosition = newCarPosition;
  carRotation = newCarRotation;
  position = carPosition;
  rotation = carRotation;
}

} // namespace orvo
