#include "RaceObject.h"

#include "framework/Geometry.h"
#include "framework/rhi/Pipeline.h"

namespace orvo {

ObjectPushConstants RaceObject::pushConstants() const {
  const ObjectLook kindLook = look();
  return {.model = modelMatrix(),
          .baseColor = kindLook.baseColor,
          .material = kindLook.material,
          .reserved = 0,
          .textureSlot = kindLook.textureSlot,
          .bakePass = 0};
}

void RaceObject::onRender(FrameContext& frame) {
  if (!pipeline || !mesh)
    return;
  const ObjectPushConstants block = pushConstants();
  pipeline->bind(frame, frame.commandBuffer);
  pipeline->pushConstants(&block, frame.commandBuffer, 0);
  mesh->recordDraw(frame);
}

} // namespace orvo
