#include "framework/AssetManifest.h"
#include "framework/Models.h"
#include "framework/TextureFile.h"
#include "game/level/LevelData.h"
#include "game/level/MountainHeights.h"
#include "game/objects/RaceObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace orvo {
namespace {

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
  const MountainHeights mountains(*loadHeightmapFile(assetPath("heightmap")));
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
