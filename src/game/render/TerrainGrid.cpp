#include "TerrainGrid.h"

#include "framework/rhi/FatalError.h"

#include <fmt/format.h>

namespace orvo {

TerrainGrid::TerrainGrid(int32_t columns, int32_t rows, float spacing, int32_t cellsPerPatch)
    : Geometry("TerrainGrid") {
  if (columns < 2 || rows < 2 || cellsPerPatch < 1 || (columns - 1) % cellsPerPatch != 0 ||
      (rows - 1) % cellsPerPatch != 0)
    fatalError(fmt::format("A terrain grid of {} x {} points cannot be split into patches of {} x {} cells", columns,
                           rows, cellsPerPatch, cellsPerPatch));
  const auto c = static_cast<uint32_t>(columns);
  const auto r = static_cast<uint32_t>(rows);
  vertices.reserve(static_cast<size_t>(c) * r);
  for (uint32_t i = 0; i < r; ++i) {
    for (uint32_t j = 0; j < c; ++j) {
      vertices.push_back({.position = {(static_cast<float>(j) - static_cast<float>(columns) * 0.5f) * spacing, 0.0f,
                                       (static_cast<float>(i) - static_cast<float>(rows) * 0.5f) * spacing},
                          .normal = {0.0f, 1.0f, 0.0f},
                          .textureCoord = {static_cast<float>(j) / static_cast<float>(columns - 1),
                                           static_cast<float>(i) / static_cast<float>(rows - 1)}});
    }
  }
  patchControlPoints = 4;
  const auto n = static_cast<uint32_t>(cellsPerPatch);
  indices.reserve(static_cast<size_t>((c - 1) / n) * ((r - 1) / n) * 4);
  for (uint32_t i = 0; i + n < r; i += n) {
    for (uint32_t j = 0; j + n < c; j += n) {
      const uint32_t b = i * c + j;
      indices.insert(indices.end(), {b, b + n * c, b + n * c + n, b + n});
    }
  }
}

} // namespace orvo
