#pragma once

#include "framework/Geometry.h"

#include <cstdint>

namespace orvo {

// A flat grid of quad patches in the XZ plane, centred on the origin, that the terrain pipeline's
// tessellation stages lift onto the height map. One vertex per grid point, row by row; one
// four-point patch (b, b + n x columns, b + n x columns + n, b + n) per n x n cells, where n is
// cellsPerPatch and must divide both cell counts.
// The mountains' grid is split into patches of 11 x 11 cells (1023 = 93 x 11). The GPU this game
// is tested on runs tessellation patch by patch on one thread: one patch per cell, a million of
// them, costs over 0.4 s a frame before a single pixel is drawn. The tessellation levels bring the
// full height-map detail back where the patches are large on screen.
inline constexpr int32_t kMountainCellsPerPatch = 11;

class TerrainGrid : public Geometry {
public:
  TerrainGrid(int32_t columns, int32_t rows, float spacing, int32_t cellsPerPatch = 1);
};

} // namespace orvo
