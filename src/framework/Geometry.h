#pragma once

#include "rhi/FrameContext.h"
#include "rhi/Vertex.h"

#include <vulkan/vulkan_core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvo {

namespace rhi {
class Buffer;
class VulkanContext;
} // namespace rhi

// Byte sizes of a mesh's GPU buffers and of the staging buffer that fills both.
struct GeometryBufferSizes {
  uint64_t vertexBytes = 0;
  uint64_t indexBytes = 0;
  uint64_t stagingBytes = 0;
};
GeometryBufferSizes geometryBufferSizes(size_t vertexCount, size_t indexCount);

// A mesh: CPU-side vertices and 32-bit indices, and after init the GPU buffers drawn from. The CPU
// arrays stay after init (the physics meshes are built from them).
class Geometry {
public:
  explicit Geometry(std::string name);
  virtual ~Geometry();
  Geometry(const Geometry&) = delete;
  Geometry& operator=(const Geometry&) = delete;

  // Creates the device-local vertex and index buffers and fills them through one staging buffer;
  // returns once the copy has run on the GPU.
  void init(const rhi::VulkanContext* context);

  // Binds the GPU buffers (unless the frame's command buffer has them bound already) and records
  // one draw of every index (one instance).
  void recordDraw(FrameContext& frame) const;

  const std::vector<Vertex>& getVertices() const { return vertices; }
  const std::vector<uint32_t>& getIndices() const { return indices; }
  const std::shared_ptr<rhi::Buffer>& getVertexBuffer() const { return vertexBuffer; }
  const std::shared_ptr<rhi::Buffer>& getIndexBuffer() const { return indexBuffer; }
  const std::string& getName() const { return name; }
  // Control points per patch when the indices list patches for the tessellation stages; 0 when
  // they list triangles.
  uint32_t getPatchControlPoints() const { return patchControlPoints; }
  // How far the mesh reaches from its origin; measured by init.
  float getReach() const { return reach; }

protected:
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::shared_ptr<rhi::Buffer> vertexBuffer;
  std::shared_ptr<rhi::Buffer> indexBuffer;
  std::string name;
  uint32_t patchControlPoints = 0;
  float reach = 0.0f;
};

} // namespace orvo
