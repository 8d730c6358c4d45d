/*
 * Turns the ground and the mountain heights into a grid of signed distances, then answers how far
 * a point is from the edge and how to get back inside it. The constructor marks each node open or
 * closed, runs distanceTo once for each kind and joins both results into one field. Queries only
 * read that field: distanceOutside blends it through gridDistance, and pushBack calls
 * distanceOutside at the centre and around it to find depth and direction.
 */
#include "ValleyEdge.h"

#include "LevelData.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace orvo {

namespace {

// Nodes beyond the ground's edge around the grid, so the edge lies inside it.
constexpr int kBorderCells = 4;
// Squared distance (in cells) standing for "no feature yet"; finite, so the sums below stay exact.
constexpr double kFar = 1e12;

// Exact squared Euclidean distance transform along one line (Felzenszwalb and Huttenlocher):
// distance[q] = min over p of (q - p)^2 + f[p].
void transformLine(std::vector<double>& f, std::vector<double>& out, std::vector<int>& hull,
                   std::vector<double>& bounds) {
  // hull lists the nodes whose parabolas form the lower envelope, and hull[k] is the lowest
  // between bounds[k] and bounds[k + 1]. With f = {kFar, 0, kFar} node 1 wins along the whole line
  // and out becomes {1, 0, 1}.
  const int n = static_cast<int>(f.size());
  int k = 0;
  hull[0] = 0;
  bounds[0] = -std::numeric_limits<double>::infinity();
  bounds[1] = std::numeric_limits<double>::infinity();
  const auto meet = [&](int q, int p) {
    return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * q - 2.0 * p);
  };
  for (int q = 1; q < n; ++q) {
    double s = meet(q, hull[k]);
    // The new parabola hides the last one if they cross at or before the start of that one's
    // interval. bounds[0] is minus infinity, so k never drops below 0.
    while (s <= bounds[k]) {
      --k;
      s = meet(q, hull[k]);
    }
    ++k;
    hull[k] = q;
    bounds[k] = s;
    bounds[k + 1] = std::numeric_limits<double>::infinity();
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (bounds[k + 1] < q)
      ++k;
    const double d = q - hull[k];
    out[q] = d * d + f[hull[k]];
  }
  f = out;
}

// Distance (in cells) from every node to the nearest node where `feature` holds.
std::vector<float> distanceTo(const std::vector<bool>& feature, int columns, int rows) {
  std::vector<double> squared(feature.size());
  for (size_t i = 0; i < feature.size(); ++i)
    squared[i] = feature[i] ? 0.0 : kFar;
  const int longest = std::max(columns, rows);
  std::vector<double> line, out(static_cast<size_t>(longest));
  std::vector<int> hull(static_cast<size_t>(longest));
  // One more than the nodes, since transformLine closes its last interval at bounds[k + 1].
  std::vector<double> bounds(static_cast<size_t>(longest) + 1);
  for (int column = 0; column < columns; ++column) {
    line.assign(static_cast<size_t>(rows), 0.0);
    out.resize(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
      line[static_cast<size_t>(row)] = squared[static_cast<size_t>(row * columns + column)];
    transformLine(line, out, hull, bounds);
    for (int row = 0; row < rows; ++row)
      squared[static_cast<size_t>(row * columns + column)] = line[static_cast<size_t>(row)];
  }
  // The row pass starts from the squared column distances, so the squares add up: a feature 3
  // columns and 4 rows away gives 16, then 16 + 9 = 25, a distance of 5.
  for (int row = 0; row < rows; ++row) {
    line.assign(squared.begin() + row * columns, squared.begin() + (row + 1) * columns);
    out.resize(static_cast<size_t>(columns));
    transformLine(line, out, hull, bounds);
    std::copy(line.begin(), line.end(), squared.begin() + row * columns);
  }
  std::vector<float> distances(squared.size());
  for (size_t i = 0; i < squared.size(); ++i)
    distances[i] = static_cast<float>(std::sqrt(squared[i]));
  return distances;
}

} // namespace

ValleyEdge::ValleyEdge(const CollisionMesh& ground, const MountainHeights* mountains, float roadLevel) {
  glm::vec2 low(std::numeric_limits<float>::max());
  glm::vec2 high(std::numeric_limits<float>::lowest());
  for (const glm::vec3& position : ground.positions) {
    low = glm::min(low, glm::vec2(position.x, position.z));
    high = glm::max(high, glm::vec2(position.x, position.z));
  }
  origin = low - kBorderCells * kCellSize;
  // Ground 100 m wide gives 50 cells plus 4 on either side, and one more node than cells: 59.
  columns = static_cast<int>(std::ceil((high.x - low.x) / kCellSize)) + 2 * kBorderCells + 1;
  rows = static_cast<int>(std::ceil((high.y - low.y) / kCellSize)) + 2 * kBorderCells + 1;

  std::vector<bool> open(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const glm::vec2 point = origin + glm::vec2(column, row) * kCellSize;
      const bool onGround = glm::all(glm::greaterThanEqual(point, low)) && glm::all(glm::lessThanEqual(point, high));
      open[static_cast<size_t>(row * columns + column)] =
          onGround && (mountains == nullptr || mountains->heightUnder(point.x, point.y) <= roadLevel);
    }
  }
  std::vector<bool> closed(open.size());
  for (size_t i = 0; i < open.size(); ++i)
    closed[i] = !open[i];
  const std::vector<float> toOpen = distanceTo(open, columns, rows);
  const std::vector<float> toClosed = distanceTo(closed, columns, rows);
  // The edge runs through the open nodes next to closed ones: the ground's last row is the edge.
  distances.resize(open.size());
  // An open node beside a closed one has toClosed 1 and gets 0, the next one in gets -2 m and the
  // first closed node gets +2 m, so the field rises evenly across a straight edge.
  for (size_t i = 0; i < open.size(); ++i)
    distances[i] = (open[i] ? 1.0f - toClosed[i] : toOpen[i]) * kCellSize;
}

float ValleyEdge::gridDistance(glm::vec2 cell) const {
  // The upper limit leaves room for the neighbour c0 + 1; on the last node fc becomes 1 instead.
  // The cell must lie within the grid, which distanceOutside ensures by clamping.
  const int c0 = std::clamp(static_cast<int>(std::floor(cell.x)), 0, columns - 2);
  const int r0 = std::clamp(static_cast<int>(std::floor(cell.y)), 0, rows - 2);
  const float fc = cell.x - static_cast<float>(c0);
  const float fr = cell.y - static_cast<float>(r0);
  const auto at = [&](int c, int r) { return distances[static_cast<size_t>(r * columns + c)]; };
  return (at(c0, r0) * (1 - fc) + at(c0 + 1, r0) * fc) * (1 - fr) +
         (at(c0, r0 + 1) * (1 - fc) + at(c0 + 1, r0 + 1) * fc) * fr;
}

float ValleyEdge::distanceOutside(glm::vec2 point) const {
  // Beyond the grid everything is outside: the distance grows on from its border.
  const glm::vec2 last(static_cast<float>(columns - 1), static_cast<float>(rows - 1));
  const glm::vec2 cell = (point - origin) / kCellSize;
  const glm::vec2 inside = glm::clamp(cell, glm::vec2(0.0f), last);
  return gridDistance(inside) + glm::length(cell - inside) * kCellSize;
}

glm::vec2 ValleyEdge::pushBack(glm::vec2 centre, float radius) const {
  // A disc of radius 1.5 whose centre is 1 m inside has distance -1 and sticks out by 0.5, which
  // is the length of the move returned.
  const float depth = distanceOutside(centre) + radius;
  if (depth <= 0.0f)
    return glm::vec2(0.0f);
  constexpr float h = kCellSize * 0.5f;
  // Differences taken half a cell to either side point outwards, up the field. Only their
  // direction counts, so they are not divided by the span.
  const glm::vec2 slope(distanceOutside(centre + glm::vec2(h, 0.0f)) - distanceOutside(centre - glm::vec2(h, 0.0f)),
                        distanceOutside(centre + glm::vec2(0.0f, h)) - distanceOutside(centre - glm::vec2(0.0f, h)));
  const float length = glm::length(slope);
  // On a ridge of the distance field the way back is undecided; the next step decides it.
  if (length < 1e-6f)
    return glm::vec2(0.0f);
  return -depth * slope / length;
}

std::shared_ptr<const ValleyEdge> raceValley(const CollisionMesh& ground, const std::filesystem::path& heightmap) {
  std::optional<HeightmapFile> file = loadHeightmapFile(heightmap);
  if (!file)
    return std::make_shared<const ValleyEdge>(ground, nullptr, level::kTrackSurfaceY);
  // ValleyEdge reads the mountains only while it is being built, so this local object may go when
  // the function returns.
  const MountainHeights mountains(std::move(*file));
  return std::make_shared<const ValleyEdge>(ground, &mountains, level::kTrackSurfaceY);
}

} // namespace orvo
