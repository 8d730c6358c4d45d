#include "framework/AssetManifest.h"
#include "framework/Models.h"
#include "framework/TextureFile.h"
#include "game/LevelData.h"
#include "game/RaceObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace orvo {
namespace {

// The mountains' height under a world point, worked out as the terrain shaders do: back through
// the object's transform onto the grid, then the height map sampled between its texel centres
// (grid vertex j sits at local x = j - 512 and reads texel j), scaled and placed again.
class MountainsAsDrawn {
public:
  MountainsAsDrawn()
      : model(GameObject(mountainTerrainInfo({}, {})).modelMatrix()), toGrid(glm::inverse(model)),
        map(*loadHeightmapFile(assetPath("heightmap"))) {}

  float heightUnder(float x, float z) const {
    const glm::vec4 local = toGrid * glm::vec4(x, 0.0f, z, 1.0f);
    const float half = static_cast<float>(level::kMountainGridSize) * 0.5f;
    const float h = sample(local.x + half, local.z + half) * level::kMountainHeightScale;
    return (model * glm::vec4(local.x, h, local.z, 1.0f)).y;
  }

private:
  // Bilinear between texel centres, clamped at the map's edge like the shaders' coordinates.
  float sample(float column, float row) const {
    const float c = std::clamp(column, 0.0f, static_cast<float>(map.width - 1));
    const float r = std::clamp(row, 0.0f, static_cast<float>(map.height - 1));
    const int c0 = static_cast<int>(c), r0 = static_cast<int>(r);
    const int c1 = std::min(c0 + 1, map.width - 1), r1 = std::min(r0 + 1, map.height - 1);
    const auto at = [&](int cc, int rr) { return map.samples.get()[rr * map.width + cc] / 65535.0f; };
    const float fc = c - static_cast<float>(c0), fr = r - static_cast<float>(r0);
    return (at(c0, r0) * (1 - fc) + at(c1, r0) * fc) * (1 - fr) + (at(c0, r1) * (1 - fc) + at(c1, r1) * fc) * fr;
  }

  glm::mat4 model;
  glm::mat4 toGrid;
  HeightmapFile map;
};

// The 20 m cells of the XZ plane that hold a vertex of the track, and their neighbours: the track,
// its verges and the ground next to them.
class NearTheTrack {
public:
  explicit NearTheTrack(const Model& track) {
    for (const Vertex& vertex : track.getVertices())
      cells.insert(key(cell(vertex.position.x), cell(vertex.position.z)));
  }
  bool contains(const glm::vec3& p) const {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz)
        if (cells.contains(key(cell(p.x) + dx, cell(p.z) + dz)))
          return true;
    return false;
  }

private:
  static int cell(float metres) { return static_cast<int>(std::floor(metres / 20.0f)); }
  static int64_t key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
  std::unordered_set<int64_t> cells;
};

TEST(MountainClearance, TheMountainsAsDrawnStayBelowTheTrackItsVergesAndTheGroundBesideThem) {
  const MountainsAsDrawn mountains;
  const Track track;
  const Terrain ground;
  const NearTheTrack nearTrack(track);
  size_t checked = 0;
  for (const Model* surface : {static_cast<const Model*>(&track), static_cast<const Model*>(&ground)}) {
    for (const Vertex& vertex : surface->getVertices()) {
      if (surface == &ground && !nearTrack.contains(vertex.position))
        continue;
      ++checked;
      ASSERT_LT(mountains.heightUnder(vertex.position.x, vertex.position.z), vertex.position.y)
          << surface->getName() << " at " << vertex.position.x << ", " << vertex.position.z;
    }
  }
  EXPECT_GT(checked, track.getVertices().size()) << "the verges were checked too";
  // Far from the circuit the mountains do rise above the ground: the test sees them.
  EXPECT_GT(mountains.heightUnder(-1500.0f, 900.0f), 20.0f);
}

} // namespace
} // namespace orvo
