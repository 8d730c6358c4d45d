/*
 * Uploads small geometries to the GPU and compares the buffers' bytes with the arrays they came
 * from. The buffers cannot be read by the CPU directly, so each is first copied into a
 * host-visible one through a submitted command. The tests need a working GPU context, which they
 * share.
 */
#include "GpuTestContext.h"

#include "framework/Cube.h"
#include "framework/Geometry.h"
#include "framework/rhi/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvo {
namespace {

class Triangle : public Geometry {
public:
  Triangle() : Geometry("Triangle") {
    vertices = {{{0, 0, 0}, {0, 0, 1}, {0, 0}}, {{1, 0, 0}, {0, 0, 1}, {1, 0}}, {{0, 1, 0}, {0, 0, 1}, {0, 1}}};
    indices = {0, 1, 2};
  }
};

// Copies a device-local buffer back into host memory.
std::vector<uint8_t> readBack(const rhi::Buffer& buffer) {
  auto& gpu = test::GpuTestContext::get();
  auto host =
      rhi::Buffer::create({.size = buffer.getSize(), .hostVisible = true, .name = "ReadBack", .device = gpu.device()})
          .value();
  // The copy must have finished on the GPU before the mapped memory is read.
  gpu.immediateSubmit([&](const vk::CommandBuffer& commands) {
    commands.copyBuffer(buffer.getHandle(), host->getHandle(), vk::BufferCopy(0, 0, buffer.getSize()));
  });
  std::vector<uint8_t> bytes(buffer.getSize());
  std::memcpy(bytes.data(), host->getAllocationInfo().pMappedData, bytes.size());
  return bytes;
}

TEST(GeometryUpload, FillsDeviceBuffersOfTheRightSizesWithTheArrays) {
  Triangle triangle;
  triangle.init(&test::GpuTestContext::get().context());
  ASSERT_TRUE(triangle.getVertexBuffer());
  ASSERT_TRUE(triangle.getIndexBuffer());
  EXPECT_EQ(triangle.getVertexBuffer()->getSize(), 96u);
  EXPECT_EQ(triangle.getIndexBuffer()->getSize(), 12u);
  EXPECT_EQ(triangle.getVertexBuffer()->getName(), "Triangle-VertexBuffer");
  EXPECT_EQ(triangle.getIndexBuffer()->getName(), "Triangle-IndexBuffer");
  // Guards the reason for reading back through a copy: the data really sits in memory that the CPU
  // cannot map.
  EXPECT_FALSE(triangle.getVertexBuffer()->isHostVisible());

  const std::vector<uint8_t> vertexBytes = readBack(*triangle.getVertexBuffer());
  // Three vertices of eight floats make 96 bytes with no padding, so comparing raw bytes is exact.
  EXPECT_EQ(std::memcmp(vertexBytes.data(), triangle.getVertices().data(), 96), 0);
  const std::vector<uint8_t> indexBytes = readBack(*triangle.getIndexBuffer());
  EXPECT_EQ(std::memcmp(indexBytes.data(), triangle.getIndices().data(), 12), 0);
  EXPECT_EQ(triangle.getVertices().size(), 3u) << "the CPU arrays stay for the physics meshes";
}

TEST(GeometryUpload, UploadsTheCubeAfterItsVertices) {
  Cube cube;
  cube.init(&test::GpuTestContext::get().context());
  // A cube has 24 vertices of 32 bytes, 768 in all, and 36 indices of 4 bytes, 144 in all.
  EXPECT_EQ(cube.getVertexBuffer()->getSize(), 24u * 32u);
  EXPECT_EQ(cube.getIndexBuffer()->getSize(), 36u * 4u);
  const std::vector<uint8_t> indexBytes = readBack(*cube.getIndexBuffer());
  EXPECT_EQ(std::memcmp(indexBytes.data(), cube.getIndices().data(), indexBytes.size()), 0);
}

} // namespace
} // namespace orvo
