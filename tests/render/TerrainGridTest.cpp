/*
 * Pins down the terrain's patch grid and the matrix of its light bake. The grid is checked once
 * with a patch per cell and once with the mountains' larger patches, through its index order,
 * positions and texture coordinates. The bake matrix is compared with one rebuilt here from a
 * light direction, a target and an orthographic box.
 */
#include "game/render/TerrainGrid.h"
#include "game/level/LevelData.h"
#include "game/render/TerrainBake.h"

#include "GpuTestContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>

namespace orvo {
namespace {

TEST(TerrainGrid, OnePatchPerCellInRowOrder) {
  const TerrainGrid grid(1024, 1024, 1.0f);
  const auto& indices = grid.getIndices();
  const auto& vertices = grid.getVertices();
  // 1024 points a side enclose 1023 cells, so the indices number 1023 * 1023 * 4 = 4186116.
  ASSERT_EQ(vertices.size(), 1048576u);
  ASSERT_EQ(indices.size(), 4186116u);
  // A patch lists its first corner, the one a row further on, the diagonal one and the next in the
  // same row.
  EXPECT_EQ((std::array{indices[0], indices[1], indices[2], indices[3]}), (std::array<uint32_t, 4>{0, 1024, 1025, 1}));
  // The last cell is row 1022, column 1022, so it starts at 1022 * 1024 + 1022 = 1047550.
  const size_t last = indices.size() - 4;
  EXPECT_EQ((std::array{indices[last], indices[last + 1], indices[last + 2], indices[last + 3]}),
            (std::array<uint32_t, 4>{1047550, 1048574, 1048575, 1047551}));

  // Positions are the point's index less 512, half the point count, so the grid runs from -512 to
  // 511 and is not symmetric about the origin.
  EXPECT_EQ(vertices.front().position, glm::vec3(-512.0f, 0.0f, -512.0f));
  EXPECT_EQ(vertices.back().position, glm::vec3(511.0f, 0.0f, 511.0f));
  EXPECT_EQ(vertices.front().textureCoord, glm::vec2(0.0f, 0.0f));
  EXPECT_EQ(vertices.back().textureCoord, glm::vec2(1.0f, 1.0f));
  EXPECT_EQ(vertices[1023].textureCoord, glm::vec2(1.0f, 0.0f));
  EXPECT_EQ(vertices[1024].textureCoord, glm::vec2(0.0f, 1.0f / 1023.0f));
  EXPECT_EQ(vertices[5].normal, glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(grid.getPatchControlPoints(), 4u) << "the debug renderer must not read the patches as triangles";
}

TEST(TerrainGrid, TheMountainsPatchesSpanThirtyThreeCellsAndCoverTheWholeGrid) {
  const TerrainGrid grid(level::kMountainGridSize, level::kMountainGridSize, 1.0f, kMountainCellsPerPatch);
  const auto& indices = grid.getIndices();
  const auto& v = grid.getVertices();
  // The 1023 cells a side divide into 31 patches of 33, which need 32 corners a side.
  ASSERT_EQ(indices.size(), 31u * 31u * 4u);
  ASSERT_EQ(v.size(), 32u * 32u) << "the patches' corners alone";
  EXPECT_EQ((std::array{indices[0], indices[1], indices[2], indices[3]}), (std::array<uint32_t, 4>{0, 32, 33, 1}));
  // The last patch ends on the grid's last point, so the mountains reach the height map's edge.
  EXPECT_EQ(indices[indices.size() - 2], 1023u);
  EXPECT_EQ(v.back().position, glm::vec3(511.0f, 0.0f, 511.0f));
  EXPECT_EQ(v.back().textureCoord, glm::vec2(1.0f, 1.0f));
  // Every patch spans the same stretch of texture, which the shaders turn into their finest level,
  // and lies where its cells do on the one-vertex-per-point grid.
  EXPECT_FLOAT_EQ((v[indices[3]].textureCoord.x - v[indices[0]].textureCoord.x) * 1023.0f, 33.0f);
  EXPECT_FLOAT_EQ((v[indices[1]].textureCoord.y - v[indices[0]].textureCoord.y) * 1023.0f, 33.0f);
  EXPECT_EQ(v[indices[2]].position, glm::vec3(-512.0f + 33.0f, 0.0f, -512.0f + 33.0f));
}

TEST(TerrainGridDeathTest, PatchesThatDoNotFitTheGridStop) {
  // The death test matches its pattern against the dying process's stderr, so the log has to go
  // there. Patches of 8 cells do not fit because 1023 leaves a remainder of 7.
  test::logToStderr();
  EXPECT_DEATH(TerrainGrid(1024, 1024, 1.0f, 8), "cannot be split");
}

TEST(TerrainBake, TheLightLooksAtTheMountainsCentreFromTheSunsSide) {
  // The direction has unit length, so the eye ends up exactly 1500 m from the target.
  const glm::vec3 direction{0.15617377f, -0.31234753f, 0.9370426f};
  const glm::vec3 target{-451.0f, 0.0f, 71.0f};
  const glm::vec3 eye = target - 1500.0f * direction;
  EXPECT_NEAR(eye.x, -685.2606f, 1e-3f);
  EXPECT_NEAR(eye.y, 468.5213f, 1e-3f);
  EXPECT_NEAR(eye.z, -1334.5638f, 1e-3f);
  // An orthographic box reaching 3000 m to each side, with y flipped for Vulkan. glm's view looks
  // along -z, so depth is 0.5 - z / 6000 and runs from 0 to 1.
  glm::mat4 projection(0.0f);
  projection[0][0] = 1.0f / 3000.0f;
  projection[1][1] = -1.0f / 3000.0f;
  projection[2][2] = -1.0f / 6000.0f;
  projection[3][2] = 0.5f;
  projection[3][3] = 1.0f;
  const glm::mat4 expected = projection * glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::mat4 bake = terrainBakeMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(bake[c][r], expected[c][r], 1e-6f) << c << "," << r;

  // The mountains' centre lands in the middle of the map, 1500 m into the 6000 m deep box that
  // starts 3000 m behind the eye.
  const glm::vec4 centre = bake * glm::vec4(target, 1.0f);
  EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
  // The centre has z = -1500 in view space, which gives 0.5 + 0.25 = 0.75.
  EXPECT_NEAR(centre.z, 0.75f, 1e-5f);
}

} // namespace
} // namespace orvo
