#pragma once

#include "CollisionMesh.h"
#include "MountainHeights.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <vector>

namespace orvo {

// Where the car may go: the valley floor, inside the open ground's edge and where the mountains
// stay below the road. Nothing holds the car there but this edge, so it is kept as the distance to
// it on a grid of 2 m cells, worked out once, and the race pushes the car back at it as at a
// barrier. Plain data and maths: no GPU.
class ValleyEdge {
public:
  static constexpr float kCellSize = 2.0f;

  // The ground's triangles bound the valley; the mountains, where they rise above roadLevel, close
  // it further in. Without mountains (no height map) the ground's edge alone bounds it.
  ValleyEdge(const CollisionMesh& ground, const MountainHeights* mountains, float roadLevel);

  // Signed distance (metres) in the ground plane from the edge: negative inside the valley.
  float distanceOutside(glm::vec2 point) const;
  // The shortest move that brings a disc of `radius` around `centre` back inside; zero when it is.
  glm::vec2 pushBack(glm::vec2 centre, float radius) const;

private:
  float gridDistance(glm::vec2 cell) const;

  glm::vec2 origin{0.0f};
  int columns = 0;
  int rows = 0;
  std::vector<float> distances;
};

// The race's valley: its ground and the mountains of the height map file, or the ground alone when
// the file is missing or cannot be read.
std::shared_ptr<const ValleyEdge> raceValley(const CollisionMesh& ground, const std::filesystem::path& heightmap);

} // namespace orvo
