#include "RaceObject.h"

#include "framework/Geometry.h"
#include "framework/rhi/Buffer.h"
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
  drawMesh(*mesh, frame.commandBuffer);
}

void drawMesh(const Geometry& mesh, VkCommandBuffer commandBuffer) {
  const VkBuffer vertexBuffer = mesh.getVertexBuffer()->getHandle();
  const VkDeviceSize offset = 0;
  vkCmdBindVertexBuffers(commandBuffer, 0, 1, &vertexBuffer, &offset);
  vkCmdBindIndexBuffer(commandBuffer, mesh.getIndexBuffer()->getHandle(), 0, VK_INDEX_TYPE_UINT32);
  vkCmdDrawIndexed(commandBuffer, static_cast<uint32_t>(mesh.getIndices().size()), 1, 0, 0, 0);
}

} // namespace orvo
