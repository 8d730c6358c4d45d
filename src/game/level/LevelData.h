#pragma once

#include "Circuit.h"
#include "framework/ShadowCascades.h"
#include "game/core/Pose.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <vector>

namespace orvo::level {

// Heights. The car never leaves the plane y = 0; its wheel hubs sit 0.238 m below its origin, so
// the driving surface lies one visible wheel radius below the hubs.
inline constexpr float kHubHeight = -0.238f;
inline constexpr float kWheelVisibleRadius = 0.33f;
inline constexpr float kTrackSurfaceY = kHubHeight - kWheelVisibleRadius;
// The open ground lies this far below the track; a grass verge beside the track slopes down to it,
// so the two surfaces never share a depth and never flicker against each other.
inline constexpr float kGroundLevel = kTrackSurfaceY - 0.8f;
inline constexpr float kVergeWidth = 15.0f;

// Barriers stand this far right of the centre line.
inline constexpr float kBarrierOffset = 13.5941f;

// What the race's car can do: its driving model turns it by these limits, and the driving line a
// driver follows respects them.
inline constexpr CarLimits kCarLimits{.yawRateAtRest = 1.5f, .steerFreeSpeedKmh = 250.0f};

// The start/finish sensor box (centre and half extents).
inline constexpr glm::vec3 kFinishLineCentre{0.0f, 1.0f, -10.0f};
inline constexpr glm::vec3 kFinishLineHalfExtents{15.0f, 3.0f, 1.0f};

// The "Mountain Terrain": a grid of kMountainGridSize x kMountainGridSize unit cells, displaced by
// the 16-bit height map times kMountainHeightScale (in grid units, before the object's scale), then
// placed with the transform below. The terrain shaders must use this height scale.
inline constexpr int kMountainGridSize = 1024;
inline constexpr float kMountainHeightScale = 100.0f;
inline constexpr glm::vec3 kMountainPosition{kWorldCentre.x, -12.0f, kWorldCentre.z};
inline constexpr float kMountainYawDegrees = -61.0f;
inline constexpr glm::vec3 kMountainScale{4.5f, 2.9f, 4.4f};

// The mountains' model transform: the grid placed as above (translate x rotate x scale).
glm::mat4 mountainModel();

// Where the mountains' grid vertex (column, row), that is height-map texel (column, row), lies on
// the ground (x, z) once the transform above has placed it.
glm::vec2 mountainGroundPosition(int column, int row);

struct BoardPlacement {
  glm::vec3 position{0.0f};
  float rotationDegrees = 0.0f; // about +Y
  bool hundredMetres = true;    // false: the 50 m board
};

// Creation order of the six foam boards.
extern const std::array<BoardPlacement, 6> kBoardTable;

inline constexpr int kBarrierCount = 257;
// Generated from the circuit (deriveBarrierRow); a test keeps the two in step.
extern const std::array<BarrierPlacement, kBarrierCount> kBarrierTable;

// Where the boards (kBoardTable's order) and the barriers (kBarrierTable's) stand.
std::vector<Pose> boardPoses();
std::vector<Pose> barrierPoses();

// The car's place on the grid: at the origin, facing -Z.
inline const Pose kGridPose{};

} // namespace orvo::level
