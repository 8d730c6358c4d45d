/*
 * Draws a race object by gathering its transform and look into one push-constant block and
 * recording the mesh with it.
 */
#include "RaceObject.h"

#include "framework/Geometry.h"
#include "framework/rhi/Pipeline.h"

namespace orvo {

ObjectPushConstants objectBlock(const glm::mat4& model, const ObjectLook& look) {
  return {.model = model,
          .baseColor = look.baseColor,
          .material = look.material,
          .reserved = 0,
          .textureSlot = look.textureSlot,
          .bakePass = 0};
}

ObjectPushConstants RaceObject::pushConstants() const {
  return objectBlock(modelMatrix(), look());
}

void RaceObject::onRender(FrameContext& frame) {
  if (!pipeline || !mesh)
    return;
  // The call is virtual, so a kind can push a different block without replacing onRender.
  const ObjectPushConstants block = pushConstants();
  pipeline->bind(frame, frame.commandBuffer);
  pipeline->pushConstants(&block, frame.commandBuffer, 0);
  mesh->recordDraw(frame);
}

} // namespace orvo
