/*
 * Redraws borrowed car parts at one recorded pose, which place stores and onRender reads; the
 * parts must outlive this object.
 */
#include "GhostCarObject.h"

#include "framework/Geometry.h"
#include "framework/rhi/Pipeline.h"

namespace orvo {

GhostCarObject::GhostCarObject(const GameObjectCreateInfo& info, std::vector<const RaceObject*> carParts)
    : RaceObject(info), parts(std::move(carParts)) {}

void GhostCarObject::place(const std::optional<CarPose>& pose) {
  shown = pose.has_value();
  // Without a pose the old transform stays, but the cleared flag stops drawing.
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
    // The ghost's matrix is joined with the part's look, so the part's own transform is ignored.
    const ObjectPushConstants block = objectBlock(modelMatrix(), part->look());
    pipeline->pushConstants(&block, frame.commandBuffer, 0);
    part->getMesh()->recordDraw(frame.commandBuffer);
  }
}

} // namespace orvo
