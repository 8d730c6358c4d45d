/*
 * Turns a world (x, z) into the mountain surface's height: heightUnder takes the point into the
 * grid's own space, sample blends the four texels around it, and the model transform brings the
 * scaled result back to world height.
 */
#include "MountainHeights.h"

#include "LevelData.h"

#include <algorithm>

namespace orvo {

// toGrid is worked out from the member model, so model must stay declared before it in the class.
MountainHeights::MountainHeights(HeightmapFile heightmap)
    : model(level::mountainModel()), toGrid(glm::inverse(model)),
      map(std::move(heightmap)) {}

float MountainHeights::heightUnder(float x, float z) const {
  const glm::vec4 local = toGrid * glm::vec4(x, 0.0f, z, 1.0f);
  const float half = static_cast<float>(level::kMountainGridSize) * 0.5f;
  const float h = sample(local.x + half, local.z + half) * level::kMountainHeightScale;
  return (model * glm::vec4(local.x, h, local.z, 1.0f)).y;
}

float MountainHeights::sample(float column, float row) const {
  const float c = std::clamp(column, 0.0f, static_cast<float>(map.width - 1));
  const float r = std::clamp(row, 0.0f, static_cast<float>(map.height - 1));
  const int c0 = static_cast<int>(c);
  const int r0 = static_cast<int>(r);
  // On the last column c0 is already width - 1, so c1 stays there too and the blend reads one
  // texel twice.
  const int c1 = std::min(c0 + 1, map.width - 1);
  const int r1 = std::min(r0 + 1, map.height - 1);
  const auto at = [&](int cc, int rr) { return static_cast<float>(map.samples.get()[rr * map.width + cc]) / 65535.0f; };
  const float fc = c - static_cast<float>(c0);
  const float fr = r - static_cast<float>(r0);
  return (at(c0, r0) * (1 - fc) + at(c1, r0) * fc) * (1 - fr) + (at(c0, r1) * (1 - fc) + at(c1, r1) * fc) * fr;
}

} // namespace orvo
