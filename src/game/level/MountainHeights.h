#pragma once

#include "framework/TextureFile.h"

#include <glm/mat4x4.hpp>

namespace orvo {

// The mountains' height under a world point, worked out as the terrain shaders do: back through
// the mountain object's transform onto its grid, then the height map sampled between its texel
// centres (grid vertex j sits at local x = j - 512 and reads texel j), scaled and placed again.
class MountainHeights {
public:
  explicit MountainHeights(HeightmapFile heightmap);

  float heightUnder(float x, float z) const;

private:
  // Bilinear between texel centres, clamped at the map's edge like the shaders' coordinates.
  float sample(float column, float row) const;

  glm::mat4 model;
  glm::mat4 toGrid;
  HeightmapFile map;
};

} // namespace orvo
