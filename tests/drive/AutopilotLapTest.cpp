#include "game/car/Autopilot.h"
#include "DriveTestParts.h"
#include "HeadlessRace.h"
#include "game/core/Speed.h"
#include "ScratchPath.h"

#include "game/level/Circuit.h"
#include "game/level/LevelData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

namespace orvo {
namespace {

// The first frame where something went wrong, with where on the lap it happened.
struct Incident {
  int frame = 0;
  float lapDistance = 0.0f;
  glm::vec3 position{0.0f};
  float speedKmh = 0.0f;
};

std::ostream& operator<<(std::ostream& out, const std::optional<Incident>& incident) {
  if (!incident)
    return out << "none";
  return out << "frame " << incident->frame << " at " << incident->lapDistance << " m along the lap, position ("
             << incident->position.x << ", " << incident->position.z << "), " << incident->speedKmh << " km/h";
}

// What two laps under the autopilot produced.
struct TwoLaps {
  int lineEntries = 0;
  int frames = 0;
  float lastLapTime = 0.0f;
  bool lapValidAtEnd = false;
  bool timerRunningAtEnd = false;
  int boardsSmashed = 0;
  int gearChanges = 0;
  float topSpeedKmh = 0.0f;
  int topGear = 0;
  float widestFromCentre = 0.0f; // metres, either side
  std::optional<Incident> firstOffTrack;
  std::optional<Incident> firstPush;
  std::optional<Incident> timingStarted;
};

// Drives from the grid until the car has entered the finish line twice (timing starts on the
// first entry; the second one ends the timed lap), each frame as the game runs it: the pad's
// events, the layer's step, then the car's update.
TwoLaps driveTwoLaps(CapturedLog& log, CornerCut cut = {}) {
  // One record file per test, so that tests running side by side leave each other alone.
  const auto record = test::scratchPath("orvo-autopilot-") += "-highscore.txt";
  std::filesystem::remove(record);
  HeadlessRace race(log.getLogger(), record);
  Autopilot pilot(race.getCar(), level::Circuit::race(), cut);
  const float lapLength = level::Circuit::race().length();

  TwoLaps result;
  bool wasOnLine = false;
  for (int frame = 0; frame < kMostFrames && result.lineEntries < 2; ++frame) {
    pilot.drive(kDt);
    const ContactReport report = race.frame(kDt);
    const RaceCar& car = race.getCar();
    const Incident here{frame, std::fmod(pilot.distanceDriven(), lapLength), car.getPosition(), toKmh(car.getSpeed())};
    if (!report.onTrack && !result.firstOffTrack)
      result.firstOffTrack = here;
    if (report.pushed && !result.firstPush)
      result.firstPush = here;
    result.boardsSmashed += report.boardsSmashed;
    result.topSpeedKmh = std::max(result.topSpeedKmh, toKmh(car.getSpeed()));
    result.topGear = std::max(result.topGear, car.getGearbox().gear);
    const level::NearestPoint centre = level::Circuit::race().nearest({here.position.x, here.position.z});
    result.widestFromCentre = std::max(result.widestFromCentre, centre.distance);
    const bool onLine = race.getLaps().getWasOnFinishLine();
    if (onLine && !wasOnLine) {
      ++result.lineEntries;
      if (result.lineEntries == 1)
        result.timingStarted = here;
    }
    wasOnLine = onLine;
    result.frames = frame + 1;
  }
  result.lastLapTime = race.getLaps().getLastLapTime();
  result.lapValidAtEnd = race.getLaps().isLapValid();
  result.timerRunningAtEnd = race.getLaps().isLapTimerRunning();
  result.gearChanges = pilot.gearChanges();
  std::filesystem::remove(record);
  return result;
}

// Bounds for a lap of this car on this circuit. Fastest: every metre at the highest speed the
// car's yaw limit allows there, with instant acceleration
// and braking. Slowest we accept: half again the time of the driving line's own target speeds.
struct LapBounds {
  float fastest = 0.0f;
  float slowest = 0.0f;
};

LapBounds lapBounds() {
  const level::CarLimits car = level::kCarLimits;
  const auto line = level::drivingLine(level::Circuit::race(), car, 2.0f);
  const float length = level::Circuit::race().length();
  LapBounds bounds;
  for (size_t i = 0; i < line.size(); ++i) {
    const float next = i + 1 < line.size() ? line[i + 1].distance : length;
    const float gap = next - line[i].distance;
    const float yawLimited =
        car.yawRateAtRest / (std::abs(line[i].curvature) + car.yawRateAtRest / (car.steerFreeSpeedKmh / 3.6f));
    bounds.fastest += gap / yawLimited;
    bounds.slowest += 1.5f * gap / (line[i].targetSpeedKmh / 3.6f);
  }
  return bounds;
}

TEST(Autopilot, DrivesTwoCleanLapsAndTheSecondEntryRecordsAPlausibleLap) {
  CapturedLog log;
  const TwoLaps run = driveTwoLaps(log);

  ASSERT_EQ(run.lineEntries, 2) << "after " << run.frames << " frames";
  EXPECT_FALSE(run.firstOffTrack.has_value()) << "first off track: " << run.firstOffTrack;
  EXPECT_FALSE(run.firstPush.has_value()) << "first barrier push: " << run.firstPush;
  EXPECT_EQ(run.boardsSmashed, 0);
  EXPECT_GE(run.gearChanges, 4) << "the car cannot lap at pace in first gear";

  // The grid is 10 m short of the line: the first entry comes within the first seconds.
  ASSERT_TRUE(run.timingStarted.has_value());
  EXPECT_LT(run.timingStarted->frame, stepsIn(5.0f));
  EXPECT_EQ(log.count("Timer started."), 2);
  EXPECT_EQ(log.count("Lap invalidated due to track limits."), 0);
  EXPECT_EQ(log.count("Wrong Way!"), 0);

  const LapBounds bounds = lapBounds();
  EXPECT_GT(run.lastLapTime, bounds.fastest);
  EXPECT_LT(run.lastLapTime, bounds.slowest);
  // The line's entry-to-entry time: frames from the first entry to the second.
  EXPECT_NEAR(run.lastLapTime, (run.frames - 1 - run.timingStarted->frame) * kDt, 0.05f);
  EXPECT_TRUE(run.lapValidAtEnd);
  EXPECT_TRUE(run.timerRunningAtEnd) << "the second entry starts the next lap";

  std::printf("autopilot lap time: %.3f\n", run.lastLapTime);
  std::printf("autopilot top speed %.1f km/h in gear %d, at most %.2f m off the centre line; lap bounds %.1f s to "
              "%.1f s\n",
              run.topSpeedKmh, run.topGear, run.widestFromCentre, bounds.fastest, bounds.slowest);
}

TEST(Autopilot, CuttingAcrossTheInsideOfTheFirstCornerInvalidatesTheLap) {
  // From 50 m before the first corner to its end the autopilot aims 100 m ahead, which takes it
  // straight across the grass on the inside of the corner.
  const level::Circuit& circuit = level::Circuit::race();
  const float cornerStart = circuit.distanceToNextArc(0.0f);
  const level::CentrelinePoint entry = circuit.at(cornerStart + 1.0f);
  const level::CircuitPiece& corner = circuit.getPieces()[static_cast<size_t>(entry.piece)];
  const float cornerEnd = cornerStart + corner.radius * glm::radians(std::abs(corner.turnDegrees));
  CapturedLog log;
  const TwoLaps run =
      driveTwoLaps(log, CornerCut{.fromDistance = cornerStart - 50.0f, .toDistance = cornerEnd, .lookahead = 100.0f});

  ASSERT_EQ(run.lineEntries, 2) << "after " << run.frames << " frames";
  ASSERT_TRUE(run.firstOffTrack.has_value());
  EXPECT_GT(run.firstOffTrack->lapDistance, cornerStart - 50.0f) << run.firstOffTrack;
  EXPECT_LT(run.firstOffTrack->lapDistance, cornerEnd) << run.firstOffTrack;
  EXPECT_FALSE(run.firstPush.has_value()) << "first barrier push: " << run.firstPush;
  EXPECT_EQ(log.count("Lap invalidated due to track limits."), 1);
  EXPECT_EQ(run.lastLapTime, 0.0f) << "an invalid lap records nothing";
  // The second entry still starts a fresh, valid lap.
  EXPECT_EQ(log.count("Timer started."), 2);
  EXPECT_TRUE(run.lapValidAtEnd);
  EXPECT_TRUE(run.timerRunningAtEnd);
}

} // namespace
} // namespace orvo
