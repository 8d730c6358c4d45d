#pragma once

#include "ObjectPushConstants.h"
#include "framework/Geometry.h"
#include "framework/rhi/Buffer.h"
#include "framework/rhi/Pipeline.h"
#include "framework/rhi/VulkanContext.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvo {

// The mountains below the full setting: every patch of the grid drawn from one prebuilt patch mesh
// at four levels of detail (every 1st, 3rd, 11th or 33rd height-map point along a side), chosen and
// culled on the CPU each frame, instead of split by the tessellation stages, which the CPU renderer
// runs patch by patch on one thread. A skirt hangs from every patch's border, so neighbours at
// different levels leave no gap between them. Patches of one level are drawn as instances of one
// draw.
inline constexpr std::array<uint32_t, 4> kTerrainLodSteps{1, 3, 11, 33};

// What the choice of levels looks from.
struct TerrainLodView {
  // The camera's view-projection and the width over the height of its view.
  glm::mat4 viewProjection{1.0f};
  float aspect = 1.0f;
  // The mountains' model matrix (grid units to the world).
  glm::mat4 model{1.0f};
  // How long one split edge may look, in pixels of a view 1000 pixels high.
  float targetEdgePixels = 24.0f;
};

// The grid the levels are chosen over: points per side, cells per patch, and the highest the
// height map lifts a point (grid units).
struct TerrainLodGrid {
  int32_t points = 1024;
  int32_t cellsPerPatch = 33;
  float heightScale = 100.0f;
};

// Per level (as kTerrainLodSteps), the patches drawn at it: their first cell's column and row.
using TerrainLodChoice = std::array<std::vector<glm::vec2>, kTerrainLodSteps.size()>;

// Drops the patches whose box (from the valley floor up to the highest peak) lies outside the view
// and gives each other patch the coarsest level whose split edges look no longer than the target,
// measuring the patch's edges on screen as the tessellation stages do (a patch reaching behind the
// eye gets the finest).
TerrainLodChoice chooseTerrainLods(const TerrainLodView& view, const TerrainLodGrid& grid);

// The one patch mesh: vertices (x, skirt, z) in cells (x and z from 0 to cellsPerPatch, skirt 1 for
// the border's dropped copies); per level, a range of its indices.
class TerrainPatchMesh : public Geometry {
public:
  struct Level {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };
  explicit TerrainPatchMesh(uint32_t cellsPerPatch);
  const Level& level(size_t index) const { return levels.at(index); }

private:
  std::array<Level, kTerrainLodSteps.size()> levels;
};

class TerrainLod {
public:
  TerrainLod(const rhi::VulkanContext& context, const TerrainLodGrid& grid);

  // Draws the mountains with `pipeline` (the terrain's sets, the patch mesh and the instances'
  // origins as its vertex input) and their block.
  void draw(FrameContext& frame, const rhi::Pipeline& pipeline, const ObjectPushConstants& block,
            const TerrainLodView& view);
  // The patches drawn in the last frame, for each level.
  const std::array<uint32_t, kTerrainLodSteps.size()>& lastCounts() const { return counts; }

private:
  TerrainLodGrid grid;
  TerrainPatchMesh mesh;
  std::shared_ptr<rhi::Buffer> origins;
  std::array<uint32_t, kTerrainLodSteps.size()> counts{};
};

} // namespace orvo
