#pragma once

#include "framework/Geometry.h"

#include <cstdint>

namespace orvo {

// A flat grid of quad patches in the XZ plane, centred on the origin, that the terrain pipeline's
// tessellation stages lift onto the height map. Each patch spans n x n cells of a grid of
// columns x rows points, where n is cellsPerPatch and must divide both cell counts. The vertices
// are the patches' corners alone, row by row (every n-th grid point, k = (columns - 1) / n + 1 of
// them to a row); one four-point patch (b, b + k, b + k + 1, b + 1) per corner b but the last row
// and column.
// The mountains' grid is split into patches of 33 x 33 cells (1023 = 31 x 33). The GPU this game
// is tested on runs the tessellation control stage patch by patch on one thread, at over a
// microsecond a patch however little it splits: 11-cell patches (8,649 of them) cost 12 ms of a
// 1280 x 720 frame, the 961 patches of 33 cells a tenth of that. One patch per cell, a million of
// them, would cost over 0.4 s. The tessellation levels bring the full height-map detail back where
// the patches are large on screen; 33 stays well inside the 64 every device can split an edge into.
inline constexpr int32_t kMountainCellsPerPatch = 33;
static_assert(kMountainCellsPerPatch <= 64, "the finest tessellation level every device supports");

class TerrainGrid : public Geometry {
public:
  TerrainGrid(int32_t columns, int32_t rows, float spacing, int32_t cellsPerPatch = 1);
};

} // namespace orvo
