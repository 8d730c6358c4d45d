// The circuit description and the level tables derived from it: the rules the rest of the game
// relies on (barrier row, boards, finish line, corner radii, driving line).
#include "game/level/Circuit.h"
#include "game/level/LevelData.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvo::level {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Circuit& circuit = Circuit::race();

TEST(Circuit, ClosesIntoOneAnticlockwiseLapOfThreeToFourKilometres) {
  EXPECT_LT(glm::length(circuit.closureError()), 0.02f);
  EXPECT_GE(circuit.length(), 3000.0f);
  EXPECT_LE(circuit.length(), 4000.0f);
  float turn = 0.0f;
  for (const CircuitPiece& piece : circuit.getPieces()) {
    turn += piece.turnDegrees;
    EXPECT_NEAR(piece.width, 12.0f, 2.0f);
    if (piece.isArc()) {
      EXPECT_GE(piece.radius, 30.0f) << "tighter than the car can take";
    }
  }
  EXPECT_FLOAT_EQ(turn, 360.0f);
  // Starts at the origin heading -Z.
  EXPECT_EQ(circuit.at(0.0f).position, glm::vec2(0.0f));
  EXPECT_EQ(circuit.at(0.0f).heading, 0.0f);
}

TEST(Circuit, NearestPointRecoversPositionsBesideTheLine) {
  for (float d = 0.0f; d < circuit.length(); d += 37.0f) {
    const CentrelinePoint p = circuit.at(d);
    for (float offset : {-9.0f, 0.0f, 4.5f}) {
      const NearestPoint n = circuit.nearest(p.position + offset * Circuit::right(p.heading));
      EXPECT_NEAR(n.lateral, offset, 1e-3f) << "at " << d;
      const float apart = std::abs(n.point.distance - d);
      EXPECT_LT(std::min(apart, circuit.length() - apart), 1e-2f) << "at " << d;
    }
  }
}

TEST(Circuit, PartsOfTheLapKeepClearOfEachOther) {
  // Anything further apart along the lap than a corner's length must be far apart on the ground,
  // or verges, barriers and driving surfaces of different parts would overlap.
  const auto points = circuit.sample(5.0f, 5.0f);
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      float along = points[j].distance - points[i].distance;
      along = std::min(along, circuit.length() - along);
      if (along > 150.0f) {
        ASSERT_GT(glm::distance(points[i].position, points[j].position), 45.0f)
            << "at " << points[i].distance << " and " << points[j].distance;
      }
    }
  }
}

TEST(BarrierTable, HasTheFixedFormAndBounds) {
  ASSERT_EQ(kBarrierTable.size(), 257u);
  const float fixedZ[12] = {0.0f,     -18.59f,  -37.214f, -55.853f, -74.494f, -93.172f,
                            -111.85f, -130.53f, -149.21f, -167.87f, -186.56f, -205.27f};
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(kBarrierTable[i].x, 13.5941f);
    EXPECT_EQ(kBarrierTable[i].z, fixedZ[i]);
  }
  for (size_t i = 0; i < 17; ++i) {
    EXPECT_EQ(kBarrierTable[i].angle, 0.0f) << i;
  }
  for (size_t i = 0; i < kBarrierTable.size(); ++i) {
    const BarrierPlacement& b = kBarrierTable[i];
    EXPECT_EQ(b.y, 0.0f);
    EXPECT_GE(b.x, -671.15f);
    EXPECT_LE(b.x, 43.972f);
    EXPECT_GE(b.z, -489.83f);
    EXPECT_LE(b.z, 244.84f);
    if (i > 0) {
      const BarrierPlacement& a = kBarrierTable[i - 1];
      const float gap = glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
      EXPECT_GE(gap, 9.7f) << i;
      EXPECT_LE(gap, 37.3f) << i;
    }
  }
}

TEST(BarrierTable, FollowsTheRightHandSideInTheDrivingDirection) {
  float lastDistance = -1.0f;
  for (size_t i = 0; i < kBarrierTable.size(); ++i) {
    const BarrierPlacement& b = kBarrierTable[i];
    const NearestPoint n = circuit.nearest({b.x, b.z});
    EXPECT_NEAR(n.lateral, kBarrierOffset, 0.01f) << i;
    EXPECT_GT(n.point.distance, lastDistance) << i << " goes backwards";
    lastDistance = n.point.distance;
    // The wall's long axis lies along the track there.
    EXPECT_NEAR(b.angle, n.point.heading, 1e-3f) << i;
  }
  // Headings accumulate: the last rows are a full turn on.
  EXPECT_NEAR(kBarrierTable.back().angle, 2.0f * kPi, 1e-3f);
}

TEST(BarrierTable, IsTheOneDerivedFromTheCircuit) {
  const std::vector<BarrierPlacement> derived = deriveBarrierRow(circuit);
  ASSERT_EQ(derived.size(), kBarrierTable.size()) << "regenerate with orvo_assetgen --level-data";
  for (size_t i = 0; i < derived.size(); ++i) {
    EXPECT_NEAR(derived[i].x, kBarrierTable[i].x, 1e-3f) << i;
    EXPECT_NEAR(derived[i].z, kBarrierTable[i].z, 1e-3f) << i;
    EXPECT_NEAR(derived[i].angle, kBarrierTable[i].angle, 1e-5f) << i;
  }
}

TEST(BoardTable, BoardsStandBesideTheTrackBeforeTheirCorners) {
  // Rows 0 to 2 are 100 m boards, 3 to 5 the 50 m boards of the same three corners.
  for (size_t i = 0; i < kBoardTable.size(); ++i) {
    SCOPED_TRACE(i);
    const BoardPlacement& board = kBoardTable[i];
    EXPECT_EQ(board.hundredMetres, i < 3);
    const glm::vec2 centre(board.position.x, board.position.z);
    const NearestPoint n = circuit.nearest(centre);
    // Beside the track: off the surface with its whole collision box, but within a few metres.
    const float a = glm::radians(board.rotationDegrees);
    const glm::vec2 across(std::cos(a), -std::sin(a));
    const glm::vec2 along(std::sin(a), std::cos(a));
    for (float s : {-1.0f, 1.0f}) {
      for (float t : {-1.0f, 1.0f}) {
        EXPECT_FALSE(circuit.onDrivingSurface(centre + 2.0f * s * across + 0.5f * t * along));
      }
    }
    EXPECT_LT(n.distance - n.point.halfWidth, 6.0f);
    // Facing the cars that come towards it.
    EXPECT_NEAR(a, std::fmod(n.point.heading, 2.0f * kPi), glm::radians(5.0f));
    // The corner begins about 100 m (or 50 m) further on.
    const float toCorner = circuit.distanceToNextArc(n.point.distance);
    EXPECT_NEAR(toCorner, board.hundredMetres ? 100.0f : 50.0f, 12.0f);
  }
  for (size_t i = 0; i < 3; ++i) {
    const float first = circuit.nearest({kBoardTable[i].position.x, kBoardTable[i].position.z}).point.distance;
    const float second = circuit.nearest({kBoardTable[i + 3].position.x, kBoardTable[i + 3].position.z}).point.distance;
    EXPECT_NEAR(second - first, 50.0f, 3.0f) << "pair " << i;
  }
}

TEST(FinishLine, SpansTheTrackTenMetresAheadOfTheStart) {
  const CentrelinePoint line = circuit.at(-kFinishLineCentre.z);
  EXPECT_NEAR(line.position.x, kFinishLineCentre.x, 1e-4f);
  EXPECT_NEAR(line.position.y, kFinishLineCentre.z, 1e-4f);
  EXPECT_EQ(line.heading, 0.0f) << "the line must cross the track square on";
  EXPECT_LT(line.halfWidth, kFinishLineHalfExtents.x);
  EXPECT_LT(kFinishLineCentre.y - kFinishLineHalfExtents.y, kTrackSurfaceY);
  EXPECT_GT(kFinishLineCentre.y + kFinishLineHalfExtents.y, kTrackSurfaceY);
  // No other part of the track passes through the sensor box.
  for (const CentrelinePoint& p : circuit.sample(1.0f, 1.0f)) {
    if (std::abs(p.distance - line.distance) > 3.0f && std::abs(p.distance - line.distance) < circuit.length() - 3.0f) {
      const bool inside = std::abs(p.position.x - kFinishLineCentre.x) < kFinishLineHalfExtents.x + p.halfWidth &&
                          std::abs(p.position.y - kFinishLineCentre.z) < kFinishLineHalfExtents.z;
      EXPECT_FALSE(inside) << "at " << p.distance;
    }
  }
  EXPECT_TRUE(circuit.onDrivingSurface({0.0f, 0.0f})) << "the car starts on the track";
}

TEST(DrivingLine, IsCloseAndCanBeHeldByTheCar) {
  const CarLimits car = kCarLimits;
  const std::vector<DrivingLinePoint> line = drivingLine(circuit, car, 2.0f);
  ASSERT_GT(line.size(), 1000u);
  float lapSeconds = 0.0f;
  for (size_t i = 0; i < line.size(); ++i) {
    const DrivingLinePoint& p = line[i];
    const DrivingLinePoint& next = line[(i + 1) % line.size()];
    const float gap = glm::distance(p.position, next.position);
    ASSERT_LE(gap, 2.01f) << i;
    const float v = p.targetSpeedKmh / 3.6f;
    // Yaw needed against the car's limit at that speed.
    EXPECT_LE(v * std::abs(p.curvature), car.yawRateAtRest * (1.0f - p.targetSpeedKmh / car.steerFreeSpeedKmh) + 1e-4f)
        << i;
    // Never asks for more braking than the car has (about 7.5 m/s^2 with the brake on).
    const float vNext = next.targetSpeedKmh / 3.6f;
    EXPECT_LE(v * v - vNext * vNext, 2.0f * 7.5f * gap + 1e-2f) << i;
    lapSeconds += gap / v;
  }
  // A lap at the line's speeds (no time lost accelerating) takes about a minute and a quarter.
  EXPECT_GT(lapSeconds, 50.0f);
  EXPECT_LT(lapSeconds, 90.0f);
}

} // namespace
} // namespace orvo::level
