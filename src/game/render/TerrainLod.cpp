/*
 * Draws the terrain patches at four levels of detail, chosen on the CPU for each draw.
 * chooseTerrainLods turns a view into one list of patch origins per level; TerrainLod::draw joins
 * the lists into a single buffer and issues one instanced draw for each level that has patches.
 * The mesh's constructor lays out one index range per level over shared vertices. The level's
 * index links kTerrainLodSteps, the choice, the mesh's ranges and the counts, so their order must
 * stay the same in all four.
 */
#include "TerrainLod.h"

#include "framework/FatalError.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvo {

namespace {

// Every corner of the patch's box lies beyond one plane of the view volume.
bool outsideView(const glm::mat4& toClip, const std::array<glm::vec3, 8>& corners) {
  // The tests stay in clip space, without dividing by w, so corners behind the eye need no special
  // case. A box is dropped only if one and the same plane has all eight corners beyond it; a box
  // that misses the view across several planes may be kept, which costs a draw but leaves no hole.
  std::array<int, 6> beyond{};
  for (const glm::vec3& corner : corners) {
    const glm::vec4 c = toClip * glm::vec4(corner, 1.0f);
    beyond[0] += c.x < -c.w;
    beyond[1] += c.x > c.w;
    beyond[2] += c.y < -c.w;
    beyond[3] += c.y > c.w;
    // Depth runs from 0 to w in Vulkan's clip space, not from -w.
    beyond[4] += c.z < 0.0f;
    beyond[5] += c.z > c.w;
  }
  return std::ranges::any_of(beyond, [](int count) { return count == 8; });
}

} // namespace

TerrainLodChoice chooseTerrainLods(const TerrainLodView& view, const TerrainLodGrid& grid) {
  TerrainLodChoice choice;
  // With 1024 points and 33 cells this is 1023 / 33 = 31 patches per side, 961 in all. The
  // division drops a remainder, so cells past the last whole patch would not be drawn.
  const int32_t patches = (grid.points - 1) / grid.cellsPerPatch;
  // Shifts grid columns and rows to model coordinates: with 1024 points, column 0 lies at -512 and
  // column 1023 at 511.
  const float half = static_cast<float>(grid.points) * 0.5f;
  const glm::mat4 toClip = view.viewProjection * view.model;
  const auto span = static_cast<float>(grid.cellsPerPatch);
  // The edges are measured a quarter of the way up: the map's heights are not known here, and the
  // length of an edge on screen depends on them far less than on its distance.
  const float edgeHeight = grid.heightScale * 0.25f;
  // Measuring against a fixed height makes the choice independent of the window's resolution.
  const glm::vec2 referenceView(1000.0f * view.aspect, 1000.0f);
  for (int32_t row = 0; row < patches; ++row) {
    for (int32_t column = 0; column < patches; ++column) {
      const glm::vec2 first(static_cast<float>(column * grid.cellsPerPatch),
                            static_cast<float>(row * grid.cellsPerPatch));
      // The bits of i pick the corner: 1 adds the span in x, 2 adds it in z, 4 lifts the corner to
      // the full height. Corner 5, for instance, is the far x, near z, top one.
      std::array<glm::vec3, 8> box;
      for (size_t i = 0; i < box.size(); ++i)
        box[i] = {first.x + (i & 1 ? span : 0.0f) - half, i & 4 ? grid.heightScale : 0.0f,
                  first.y + (i & 2 ? span : 0.0f) - half};
      if (outsideView(toClip, box))
        continue;
      // The corners in order around the patch.
      std::array<glm::vec4, 4> corner;
      // The bottom corners are taken as 0, 1, 3, 2 so that neighbours in the array share an edge;
      // in the order 0, 1, 2, 3 two of the four measured lengths would be diagonals.
      for (size_t i = 0; i < corner.size(); ++i) {
        const glm::vec3& at = box[std::array<size_t, 4>{0, 1, 3, 2}[i]];
        corner[i] = toClip * glm::vec4(at.x, edgeHeight, at.z, 1.0f);
      }
      // If any corner has w at or below zero, dividing by it gives no usable screen position. The
      // length then stays at the maximum, every candidate fails, and level 0 is kept.
      float longest = std::numeric_limits<float>::max();
      if (std::ranges::all_of(corner, [](const glm::vec4& c) { return c.w > 0.0f; })) {
        longest = 0.0f;
        for (size_t i = 0; i < corner.size(); ++i) {
          const glm::vec4& a = corner[i];
          const glm::vec4& b = corner[(i + 1) % corner.size()];
          // Normalized coordinates span 2 across the view, so half their difference is a fraction
          // of the view, which the reference size turns into pixels.
          const glm::vec2 pixels = (glm::vec2(a) / a.w - glm::vec2(b) / b.w) * 0.5f * referenceView;
          longest = std::max(longest, glm::length(pixels));
        }
      }
      size_t level = 0;
      // Runs from the coarsest step to the finest, and the first that fits wins. With a span of 33
      // and a target of 24, an edge of 200 pixels gives 200 at step 33, 66.7 at step 11 and 18.2
      // at step 3, so level 1 is chosen. If even step 1 is too long, level 0 stands.
      for (size_t candidate = kTerrainLodSteps.size(); candidate-- > 0;) {
        if (longest * static_cast<float>(kTerrainLodSteps[candidate]) / span <= view.targetEdgePixels) {
          level = candidate;
          break;
        }
      }
      choice[level].push_back(first);
    }
  }
  return choice;
}

TerrainPatchMesh::TerrainPatchMesh(uint32_t cellsPerPatch) : Geometry("TerrainPatch") {
  const uint32_t side = cellsPerPatch + 1;
  // The loops below advance by the step and must land exactly on the last point; otherwise x + s
  // would run past the row and index a point of the next one.
  for (uint32_t step : kTerrainLodSteps) {
    if (cellsPerPatch % step != 0)
      fatalError(fmt::format("A patch of {} cells has no level of detail every {} points", cellsPerPatch, step));
  }
  // The surface's points row by row, then the skirts' along the borders z = 0, z = n, x = 0, x = n.
  for (uint32_t z = 0; z < side; ++z) {
    for (uint32_t x = 0; x < side; ++x)
      vertices.push_back({.position = {static_cast<float>(x), 0.0f, static_cast<float>(z)}});
  }
  const auto surface = [side](uint32_t x, uint32_t z) { return z * side + x; };
  const uint32_t n = cellsPerPatch;
  // Each border is a starting point (x, y) and a direction (z, w) in grid cells: {0, n, 1, 0}
  // starts at x = 0, z = n and runs along x.
  const std::array<glm::uvec4, 4> borders{{{0, 0, 1, 0}, {0, n, 1, 0}, {0, 0, 0, 1}, {n, 0, 0, 1}}};
  for (const glm::uvec4& border : borders) {
    for (uint32_t i = 0; i < side; ++i)
      vertices.push_back({.position = {static_cast<float>(border.x + border.z * i), 1.0f,
                                       static_cast<float>(border.y + border.w * i)}});
  }
  // The skirts follow the surface in blocks of one side each. For 33 cells the surface takes 34 x
  // 34 = 1156 vertices, so border 1 starts at 1156 + 34 = 1190.
  const auto skirt = [side](uint32_t border, uint32_t i) { return side * side + border * side + i; };

  // All levels index the same vertices, the coarser ones skipping points. For 33 cells, step 1
  // takes 33 x 33 x 6 + 4 x 33 x 12 = 8118 indices, and step 33 takes 6 + 48 = 54.
  for (size_t level = 0; level < kTerrainLodSteps.size(); ++level) {
    const uint32_t s = kTerrainLodSteps[level];
    levels[level].firstIndex = static_cast<uint32_t>(indices.size());
    for (uint32_t z = 0; z < n; z += s) {
      for (uint32_t x = 0; x < n; x += s) {
        // Counter-clockwise seen from above (+y), with z towards the viewer: the front faces.
        indices.insert(indices.end(), {surface(x, z), surface(x + s, z + s), surface(x + s, z)});
        indices.insert(indices.end(), {surface(x, z), surface(x, z + s), surface(x + s, z + s)});
      }
    }
    for (uint32_t border = 0; border < borders.size(); ++border) {
      for (uint32_t i = 0; i < n; i += s) {
        const glm::uvec4& b = borders[border];
        // The skirt's top edge reuses the surface's own vertices at this level's step, so it meets
        // the drawn border exactly.
        const uint32_t top0 = surface(b.x + b.z * i, b.y + b.w * i);
        const uint32_t top1 = surface(b.x + b.z * (i + s), b.y + b.w * (i + s));
        const uint32_t bottom0 = skirt(border, i);
        const uint32_t bottom1 = skirt(border, i + s);
        // Both faces: a skirt is seen from whichever side the neighbour's gap opens to.
        indices.insert(indices.end(), {top0, top1, bottom1, top0, bottom1, bottom0});
        indices.insert(indices.end(), {top0, bottom1, top1, top0, bottom0, bottom1});
      }
    }
    levels[level].indexCount = static_cast<uint32_t>(indices.size()) - levels[level].firstIndex;
  }
}

TerrainLod::TerrainLod(const rhi::VulkanContext& context, const TerrainLodGrid& lodGrid)
    : grid(lodGrid), mesh(static_cast<uint32_t>(lodGrid.cellsPerPatch)) {
  mesh.init(&context);
  const int32_t patches = (grid.points - 1) / grid.cellsPerPatch;
  // Room for every patch at once. A patch lands in at most one level, so no choice can outgrow the
  // buffer, and it need not be resized between frames.
  auto created = rhi::Buffer::create({.size = sizeof(glm::vec2) * static_cast<size_t>(patches * patches),
                                      .usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT,
                                      .hostVisible = true,
                                      .name = "TerrainPatchOrigins",
                                      .device = context.getDevice()});
  if (!created)
    fatalError("Failed to create the terrain's patch buffer: {}", created.error().message);
  origins = *created;
}

void TerrainLod::draw(FrameContext& frame, const rhi::Pipeline& pipeline, const ObjectPushConstants& block,
                      const TerrainLodView& view) {
  const TerrainLodChoice choice = chooseTerrainLods(view, grid);
  std::vector<glm::vec2> all;
  // The counts are written before the early return, so lastCounts reports zeros when every patch
  // was culled.
  for (size_t level = 0; level < choice.size(); ++level) {
    counts[level] = static_cast<uint32_t>(choice[level].size());
    all.insert(all.end(), choice[level].begin(), choice[level].end());
  }
  if (all.empty())
    return;
  // The frames run one after another (FrameContext::gpuIdle): last frame's origins are read.
  origins->setData(all.data(), all.size() * sizeof(glm::vec2));

  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  pipeline.bind(frame, frame.commandBuffer);
  pipeline.pushConstants(&block, frame.commandBuffer, 0);
  // Binding 0 holds the patch mesh's vertices, binding 1 the origins, one per instance.
  const std::array<VkBuffer, 2> buffers{mesh.getVertexBuffer()->getHandle(), origins->getHandle()};
  const std::array<VkDeviceSize, 2> offsets{0, 0};
  vkCmdBindVertexBuffers(commandBuffer, 0, 2, buffers.data(), offsets.data());
  vkCmdBindIndexBuffer(commandBuffer, mesh.getIndexBuffer()->getHandle(), 0, VK_INDEX_TYPE_UINT32);
  // The buffers above were bound directly, so whatever geometry the frame had noted as bound no
  // longer is.
  frame.boundGeometry = nullptr;
  // The origins lie level after level in the buffer, so each draw starts where the previous
  // level's ended. Counts of 5, 0, 7 and 2 give first instances 0 for level 0, 5 for level 2 and
  // 12 for level 3.
  uint32_t firstInstance = 0;
  for (size_t level = 0; level < choice.size(); ++level) {
    if (counts[level] == 0)
      continue;
    vkCmdDrawIndexed(commandBuffer, mesh.level(level).indexCount, counts[level], mesh.level(level).firstIndex, 0,
                     firstInstance);
    firstInstance += counts[level];
  }
}

} // namespace orvo
