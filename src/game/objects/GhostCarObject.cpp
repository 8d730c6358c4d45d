/*
 * Draws the listed parts again at the ghost's own transform: place() sets the pose or hides the
 * ghost, and onRender() acts on both.
 */
#include "GhostCarObject.h"

#include "framework/Geometry.h"
#include "framework/rhi/Pipeline.h"

#include <glm/geometric.hpp>

namespace orvo {

GhostCarObject::GhostCarObject(const GameObjectCreateInfo& info, std::vector<const RaceObject*> carParts)
    : RaceObject(info), parts(std::move(carParts)) {}

std::optional<Pose> GhostCarObject::visiblePose(const std::optional<Pose>& ghost, const glm::vec3& playerCar) {
  // A ghost 6.9 away is hidden; at exactly 7.0 it still shows.
  if (!ghost || glm::distance(ghost->position, playerCar) < kHiddenWithin)
    return std::nullopt;
  return ghost;
}

void GhostCarObject::place(const std::optional<Pose>& pose) {
  shown = pose.has_value();
  // Hiding leaves the last pose in place; only the flag changes.
  if (!pose)
    return;
  setPosition(pose->position);
  setRotation(pose->rotation);
}

void GhostCarObject::onRender(FrameContext& frame) {
  if (!shown || !pipeline)
    return;
  pipeline->bind(frame, frame.commandBuffer);
  for (const RaceObject* part : parts) {
    if (!part->getMesh())
      continue;
    // The part gives only its look and mesh; its own pose is not used.
    const ObjectPushConstants block = objectBlock(modelMatrix(), part->look());
    pipeline->pushConstants(&block, frame.commandBuffer, 0);
    part->getMesh()->recordDraw(frame);
  }
}

} // namespace orvo
