#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <span>
#include <vector>

namespace orvo::level {

// One piece of the centre line: a straight (radius 0) or an arc of `radius` turning by
// `turnDegrees` (positive turns left, that is anticlockwise seen from above).
struct CircuitPiece {
  float length = 0.0f;      // straights only, metres
  float radius = 0.0f;      // arcs only, metres
  float turnDegrees = 0.0f; // arcs only
  float width = 12.0f;      // driving surface, edge to edge
  bool isArc() const { return radius > 0.0f; }
};

// A point of the centre line. Positions are world (x, z); the surface height is fixed elsewhere.
// Headings are rotations about +Y: 0 drives towards -Z, a left turn adds; they are accumulated
// along the lap, so the last corner ends at 2 pi rather than 0.
struct CentrelinePoint {
  glm::vec2 position{0.0f};
  float heading = 0.0f;
  float distance = 0.0f; // from the start line along the centre line
  float halfWidth = 0.0f;
  float curvature = 0.0f; // 1 / radius, positive in left turns
  int piece = 0;
};

// The closest centre-line point to some position, and where the position lies relative to it.
struct NearestPoint {
  CentrelinePoint point;
  float distance = 0.0f; // to the centre line
  float lateral = 0.0f;  // signed: positive on the right-hand side in the driving direction
};

// A corner as the circuit map numbers them, in driving order from the start: one arc, or arcs
// joined by a straight too short for a car to straighten up on.
struct Corner {
  int number = 0;
  float entry = 0.0f; // distance from the start line where the first arc begins
  float exit = 0.0f;  // where the last arc ends
};

// The race circuit as a chain of straights and arcs starting at the origin heading -Z. Every
// level asset (track, ground, barrier row, driving line) is derived from it.
class Circuit {
public:
  explicit Circuit(std::vector<CircuitPiece> pieces);

  // The circuit the race is driven on.
  static const Circuit& race();

  float length() const { return totalLength; }
  std::span<const CircuitPiece> getPieces() const { return pieces; }
  // Where the chain ends relative to where it starts (a closed circuit gives about zero).
  glm::vec2 closureError() const;

  // The centre-line point at `distance` from the start (wrapped into one lap).
  CentrelinePoint at(float distance) const;
  NearestPoint nearest(glm::vec2 position) const;
  bool onDrivingSurface(glm::vec2 position) const;

  // Points every `straightStep` metres on straights and `arcStep` on arcs, always including the
  // piece boundaries and the extra `breaks` (distances); the closing point of the lap is not repeated.
  std::vector<CentrelinePoint> sample(float straightStep, float arcStep, std::span<const float> breaks = {}) const;

  // Distance along the centre line from `from` to the start of the next arc (wrapping around).
  float distanceToNextArc(float from) const;

  std::vector<Corner> corners() const;
  // The corner `distance` (wrapped into one lap) lies in, or within `reach` metres before or after
  // it; the closest one where two reach that far.
  std::optional<Corner> cornerNear(float distance, float reach) const;

  static glm::vec2 forward(float heading);
  static glm::vec2 right(float heading);

private:
  struct Placed {
    glm::vec2 start{0.0f};
    float heading = 0.0f;
    float distance = 0.0f;
    float length = 0.0f;
    glm::vec2 centre{0.0f}; // arcs only
  };
  CentrelinePoint pointOnPiece(int index, float t) const;

  std::vector<CircuitPiece> pieces;
  std::vector<Placed> placed;
  glm::vec2 end{0.0f};
  float totalLength = 0.0f;
};

// A barrier position on the right-hand side (the outside of this anticlockwise circuit).
struct BarrierPlacement {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float angle = 0.0f; // radians about +Y, accumulated like the centre-line heading
};

// Derives the barrier row: rows 0 to 11 sit at fixed places on the start straight, the rest are
// spread evenly along the right-hand offset line so that the row closes the lap.
std::vector<BarrierPlacement> deriveBarrierRow(const Circuit& circuit);

// A point of the line a driver (or an autopilot) follows, with a speed the car can hold there.
struct DrivingLinePoint {
  glm::vec2 position{0.0f};
  float heading = 0.0f;
  float curvature = 0.0f;
  float distance = 0.0f;
  float targetSpeedKmh = 0.0f;
};

// What a car can do that a line for it must respect: its yaw rate at full lock is highest at rest and
// falls linearly to 0 at steerFreeSpeedKmh.
struct CarLimits {
  float yawRateAtRest = 0.0f; // rad/s
  float steerFreeSpeedKmh = 0.0f;
};

// The centre line with a target speed from the car's yaw limit and a braking profile ahead of every
// corner.
std::vector<DrivingLinePoint> drivingLine(const Circuit& circuit, const CarLimits& car, float step = 2.0f);

} // namespace orvo::level
