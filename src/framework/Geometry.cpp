/*
 * Uploads a mesh's CPU arrays to device-local Vulkan buffers and records its indexed draw. The
 * vertex and index lists have to be filled before init, which measures the reach, sizes and
 * creates the buffers and copies both lists across through one staging buffer. recordDraw then
 * relies on those buffers existing, and shares with other meshes the frame's note of which
 * geometry is bound.
 */
#include "Geometry.h"

#include "rhi/Buffer.h"
#include "FatalError.h"
#include "rhi/VulkanContext.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace orvo {

// The counts are widened to 64 bits before multiplying. With 4 vertices and 6 indices, indexBytes
// is 6 × 4 = 24 and stagingBytes is 4 × sizeof(Vertex) + 24.
GeometryBufferSizes geometryBufferSizes(size_t vertexCount, size_t indexCount) {
  GeometryBufferSizes sizes;
  sizes.vertexBytes = static_cast<uint64_t>(vertexCount) * sizeof(Vertex);
  sizes.indexBytes = static_cast<uint64_t>(indexCount) * sizeof(uint32_t);
  sizes.stagingBytes = sizes.vertexBytes + sizes.indexBytes;
  return sizes;
}

Geometry::Geometry(std::string geometryName) : name(std::move(geometryName)) {}

Geometry::~Geometry() = default;

void Geometry::init(const rhi::VulkanContext* context) {
  // The maximum starts from the current reach, so an empty mesh keeps 0.
  for (const Vertex& vertex : vertices)
    reach = std::max(reach, glm::length(vertex.position));
  const GeometryBufferSizes sizes = geometryBufferSizes(vertices.size(), indices.size());
  const std::shared_ptr<rhi::Device> device = context->getDevice();

  const std::string vertexName = fmt::format("{}-VertexBuffer", name);
  auto vertexResult = rhi::Buffer::create({.size = sizes.vertexBytes,
                                           .usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT,
                                           .hostVisible = false,
                                           .name = vertexName,
                                           .device = device});
  if (!vertexResult) {
    fatalError("{}", vertexResult.error().message);
  }
  const std::string indexName = fmt::format("{}-IndexBuffer", name);
  auto indexResult = rhi::Buffer::create({.size = sizes.indexBytes,
                                          .usage = VK_BUFFER_USAGE_INDEX_BUFFER_BIT,
                                          .hostVisible = false,
                                          .name = indexName,
                                          .device = device});
  if (!indexResult) {
    fatalError("{}", indexResult.error().message);
  }
  vertexBuffer = *vertexResult;
  indexBuffer = *indexResult;

  // A staging failure surfaces as bad_expected_access: there is no sensible way on without it.
  std::shared_ptr<rhi::Buffer> staging =
      rhi::Buffer::create(
          {.size = sizes.stagingBytes, .usage = 0, .hostVisible = true, .name = "Unknown Buffer", .device = device})
          .value();
  staging->setData(vertices.data(), sizes.vertexBytes, 0);
  // The indices start right where the vertices end, so vertexBytes is both the size of the first
  // part and the offset of the second.
  staging->setData(indices.data(), sizes.indexBytes, sizes.vertexBytes);

  // The upload leaves the context as it was; only its submit entry point is not marked const.
  const_cast<rhi::VulkanContext*>(context)->immediateSubmit([&](const vk::CommandBuffer& commands) {
    const vk::BufferCopy2 vertexRegion(0, 0, sizes.vertexBytes);
    commands.copyBuffer2(vk::CopyBufferInfo2(staging->getHandle(), vertexBuffer->getHandle(), vertexRegion));
    // The source offset must match where setData put the indices; the destination starts at 0
    // because the index buffer holds nothing else.
    const vk::BufferCopy2 indexRegion(sizes.vertexBytes, 0, sizes.indexBytes);
    commands.copyBuffer2(vk::CopyBufferInfo2(staging->getHandle(), indexBuffer->getHandle(), indexRegion));
  });
}

void Geometry::recordDraw(FrameContext& frame) const {
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  // Code that binds other vertex or index buffers on this command buffer must also change
  // boundGeometry, or the next draw skips a bind it needs.
  if (frame.boundGeometry != this) {
    const VkBuffer buffer = vertexBuffer->getHandle();
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(commandBuffer, 0, 1, &buffer, &offset);
    vkCmdBindIndexBuffer(commandBuffer, indexBuffer->getHandle(), 0, VK_INDEX_TYPE_UINT32);
    frame.boundGeometry = this;
  }
  // The count comes from the CPU list, so that list must keep its length after init.
  vkCmdDrawIndexed(commandBuffer, static_cast<uint32_t>(indices.size()), 1, 0, 0, 0);
}

} // namespace orvo
