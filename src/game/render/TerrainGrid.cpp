/*
 * Builds a flat grid of four-cornered patches for tessellation: it checks that the cells divide
 * evenly, lays down the corner vertices row by row, then indexes them by the same row order.
 */
#include "TerrainGrid.h"

#include "framework/FatalError.h"

#include <fmt/format.h>

namespace orvo {

TerrainGrid::TerrainGrid(int32_t columns, int32_t rows, float spacing, int32_t cellsPerPatch)
    : Geometry("TerrainGrid") {
  // Points are one more than cells: 9 columns with 4 cells per patch make 8 cells, hence 2 patches
  // and 3 corners. A remainder would leave cells that no patch covers.
  if (columns < 2 || rows < 2 || cellsPerPatch < 1 || (columns - 1) % cellsPerPatch != 0 ||
      (rows - 1) % cellsPerPatch != 0)
    fatalError(fmt::format("A terrain grid of {} x {} points cannot be split into patches of {} x {} cells", columns,
                           rows, cellsPerPatch, cellsPerPatch));
  // Only the patches' corners are vertices: the tessellation stages place every point between.
  const auto n = static_cast<uint32_t>(cellsPerPatch);
  const uint32_t cornerColumns = static_cast<uint32_t>(columns - 1) / n + 1;
  const uint32_t cornerRows = static_cast<uint32_t>(rows - 1) / n + 1;
  vertices.reserve(static_cast<size_t>(cornerColumns) * cornerRows);
  for (uint32_t i = 0; i < cornerRows; ++i) {
    for (uint32_t j = 0; j < cornerColumns; ++j) {
      const auto x = static_cast<float>(j * n);
      const auto z = static_cast<float>(i * n);
      // j * n is the corner's column in the full grid, so texture coordinates run from exactly 0
      // to 1 whatever the patch size.
      vertices.push_back({.position = {(x - static_cast<float>(columns) * 0.5f) * spacing, 0.0f,
                                       (z - static_cast<float>(rows) * 0.5f) * spacing},
                          .normal = {0.0f, 1.0f, 0.0f},
                          .textureCoord = {x / static_cast<float>(columns - 1), z / static_cast<float>(rows - 1)}});
    }
  }
  patchControlPoints = 4;
  const uint32_t c = cornerColumns;
  indices.reserve(static_cast<size_t>(cornerColumns - 1) * (cornerRows - 1) * 4);
  for (uint32_t i = 0; i + 1 < cornerRows; ++i) {
    for (uint32_t j = 0; j + 1 < cornerColumns; ++j) {
      const uint32_t b = i * c + j;
      // The corners go around the patch, not in strip order: with 3 corner columns the first patch
      // is 0, 3, 4, 1. The tessellation stages receive them in this order.
      indices.insert(indices.end(), {b, b + c, b + c + 1, b + 1});
    }
  }
}

} // namespace orvo
