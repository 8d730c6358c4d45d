#include "game/render/TerrainLod.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <numeric>

namespace orvo {
namespace {

constexpr TerrainLodGrid kGrid{.points = 1024, .cellsPerPatch = 33, .heightScale = 100.0f};

TerrainLodView lookingFrom(glm::vec3 eye, glm::vec3 at, float targetEdgePixels = 48.0f) {
  glm::mat4 projection = glm::perspective(glm::radians(45.0f), 16.0f / 9.0f, 0.1f, 5000.0f);
  projection[1][1] *= -1.0f;
  return {.viewProjection = projection * glm::lookAt(eye, at, glm::vec3(0.0f, 1.0f, 0.0f)),
          .aspect = 16.0f / 9.0f,
          .model = glm::mat4(1.0f),
          .targetEdgePixels = targetEdgePixels};
}

size_t drawnPatches(const TerrainLodChoice& choice) {
  return std::accumulate(choice.begin(), choice.end(), size_t{0},
                         [](size_t sum, const std::vector<glm::vec2>& level) { return sum + level.size(); });
}

// The level a patch (by its first cell) was given, or -1 when it was dropped.
int levelOf(const TerrainLodChoice& choice, glm::vec2 first) {
  for (size_t level = 0; level < choice.size(); ++level) {
    for (const glm::vec2& patch : choice[level]) {
      if (patch == first)
        return static_cast<int>(level);
    }
  }
  return -1;
}

TEST(TerrainLod, NearPatchesAreSplitFinerThanFarOnesAndUnseenOnesAreDropped) {
  // From a little above the grid's centre (cell 512, 512 is the origin), looking along +x.
  const TerrainLodChoice choice = chooseTerrainLods(lookingFrom({0.0f, 30.0f, 0.0f}, {100.0f, 30.0f, 0.0f}), kGrid);
  const int under = levelOf(choice, {495.0f, 495.0f});
  const int ahead = levelOf(choice, {990.0f, 495.0f});
  ASSERT_GE(under, 0) << "the patch under the eye reaches into the view";
  ASSERT_GE(ahead, 0);
  EXPECT_EQ(under, 0) << "the patch under the eye reaches behind it: finest";
  EXPECT_GT(ahead, under) << "the far patch ahead is split more coarsely";
  EXPECT_EQ(levelOf(choice, {0.0f, 495.0f}), -1) << "the patch behind the eye is dropped";
  EXPECT_LT(drawnPatches(choice), 31u * 31u / 2u) << "about half the grid lies behind the eye";

  // A coarser target never splits a patch finer.
  const TerrainLodChoice coarse =
      chooseTerrainLods(lookingFrom({0.0f, 30.0f, 0.0f}, {100.0f, 30.0f, 0.0f}, 400.0f), kGrid);
  EXPECT_GE(levelOf(coarse, {990.0f, 495.0f}), ahead);
  EXPECT_EQ(drawnPatches(coarse), drawnPatches(choice)) << "the target changes the levels, not what is seen";
}

TEST(TerrainLod, EveryLevelCoversThePatchWithItsOwnPointsAndHangsASkirtOnEachBorder) {
  const TerrainPatchMesh mesh(33);
  const auto& vertices = mesh.getVertices();
  const auto& indices = mesh.getIndices();
  ASSERT_EQ(vertices.size(), 34u * 34u + 4u * 34u);
  for (size_t level = 0; level < kTerrainLodSteps.size(); ++level) {
    const uint32_t step = kTerrainLodSteps[level];
    const uint32_t quads = 33 / step;
    const TerrainPatchMesh::Level& range = mesh.level(level);
    // Two triangles a quad of the surface, and per border quad of the skirt two triangles a face.
    EXPECT_EQ(range.indexCount, quads * quads * 6 + 4 * quads * 12) << "step " << step;
    float area = 0.0f;
    for (uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; i += 3) {
      bool surface = true;
      for (uint32_t k = 0; k < 3; ++k) {
        const glm::vec3& p = vertices.at(indices[i + k]).position;
        // Every point the level uses lies on its own lattice.
        EXPECT_EQ(static_cast<uint32_t>(p.x) % step, 0u) << "step " << step;
        EXPECT_EQ(static_cast<uint32_t>(p.z) % step, 0u) << "step " << step;
        surface = surface && p.y == 0.0f;
      }
      if (!surface)
        continue;
      const glm::vec3 a = vertices[indices[i]].position;
      const glm::vec3 b = vertices[indices[i + 1]].position;
      const glm::vec3 c = vertices[indices[i + 2]].position;
      // Counter-clockwise seen from above (y up, z towards the viewer), as the front faces must
      // be: in the (x, z) plane that is a negative signed area.
      const float twice = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
      EXPECT_LT(twice, 0.0f) << "step " << step;
      area -= twice * 0.5f;
    }
    EXPECT_FLOAT_EQ(area, 33.0f * 33.0f) << "the surface covers the patch once, step " << step;
  }
}

} // namespace
} // namespace orvo
