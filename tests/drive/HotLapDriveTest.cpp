#include "DriveTestParts.h"
#include "HeadlessRace.h"
#include "game/core/Speed.h"

#include "game/car/Autopilot.h"
#include "game/laps/GhostFile.h"
#include "game/level/Circuit.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <unistd.h>

namespace orvo {
namespace {

namespace fs = std::filesystem;

// One frame of an autopilot run as the game runs it, with what the test wants to see of it.
struct Frame {
  int linePasses = 0;
  float lapTime = 0.0f;
  Pose car;
  float speedKmh = 0.0f;
  bool traced = false;
};

// Drives the autopilot from the grid until the line has been entered `entries` times, calling
// `watch` after every frame.
void driveUntilLineEntries(HeadlessRace& race, int entries, CornerCut cut,
                           const std::function<void(const Frame&)>& watch) {
  Autopilot pilot(race.getCar(), level::Circuit::race(), cut);
  for (int frame = 0; frame < kMostFrames && race.getLaps().getLinePasses() < entries; ++frame) {
    pilot.drive(kDt);
    race.frame(kDt);
    const RaceCar& car = race.getCar();
    watch(Frame{race.getLaps().getLinePasses(), race.getLaps().getLapTime(), {car.getPosition(), car.getRotation()},
                toKmh(car.getSpeed()), race.getRace().getHotLap().isLapTraced()});
  }
  ASSERT_EQ(race.getLaps().getLinePasses(), entries);
}

TEST(HotLapDrive, LapDistanceGrowsSmoothlyThroughCornersAndRestartsAtTheLine) {
  RecordFolder folder;
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  const HotLap& hotLap = race.getRace().getHotLap();
  const float lapLength = level::Circuit::race().length();

  float lastDriven = hotLap.getProgress().driven();
  float biggestStep = 0.0f;
  float smallestStep = 0.0f;
  std::vector<float> distancesAtLineEntry;
  float lastLapDistance = 0.0f;
  int lastPasses = 0;
  driveUntilLineEntries(race, 3, {}, [&](const Frame& frame) {
    // The car covers speed x dt in a frame; a jump to another part of the circuit would be far more.
    const float driven = hotLap.getProgress().driven();
    const float step = driven - lastDriven;
    const float allowed = frame.speedKmh / 3.6f * kDt + 0.2f;
    biggestStep = std::max(biggestStep, step - allowed);
    smallestStep = std::min(smallestStep, step);
    lastDriven = driven;
    if (frame.linePasses != lastPasses) {
      distancesAtLineEntry.push_back(lastLapDistance);
      lastPasses = frame.linePasses;
      EXPECT_NEAR(hotLap.getLapDistance(), 0.0f, 0.01f) << "a lap is measured from where it started";
    }
    lastLapDistance = hotLap.getLapDistance();
  });
  EXPECT_LE(biggestStep, 0.0f) << "the distance jumped ahead";
  EXPECT_GE(smallestStep, -0.01f) << "the distance went back while the car drove on";
  ASSERT_EQ(distancesAtLineEntry.size(), 3u);
  // Two whole laps, each ending one lap length after it started.
  EXPECT_NEAR(distancesAtLineEntry[1], lapLength, 5.0f);
  EXPECT_NEAR(distancesAtLineEntry[2], lapLength, 5.0f);
  EXPECT_NEAR(hotLap.getProgress().driven(), 2.0f * lapLength + 10.0f, 10.0f) << "grid to line, then two laps";
}

// What a run of two laps left: the poses of the first lap by lap time, and the live delta and
// ghost along the second.
struct TwoTracedLaps {
  std::vector<Frame> firstLap;
  float firstLapTime = 0.0f;
  float secondLapTime = 0.0f;
  float deltaBeforeLine = 0.0f;
  float worstGhostMiss = 0.0f;
};

TwoTracedLaps driveTwoTracedLaps(HeadlessRace& race) {
  TwoTracedLaps run;
  const HotLap& hotLap = race.getRace().getHotLap();
  size_t ghostFrame = 0;
  driveUntilLineEntries(race, 3, {}, [&](const Frame& frame) {
    if (frame.linePasses == 1) {
      run.firstLap.push_back(frame);
      EXPECT_FALSE(hotLap.getGhostPose().has_value()) << "no lap to follow yet";
      return;
    }
    if (frame.linePasses != 2)
      return;
    if (run.firstLapTime == 0.0f)
      run.firstLapTime = race.getLaps().getLastLapTime();
    if (const auto delta = hotLap.getLiveDelta())
      run.deltaBeforeLine = *delta;
    // The ghost at this lap time is where the car was at the same time of the first lap.
    while (ghostFrame + 1 < run.firstLap.size() && run.firstLap[ghostFrame + 1].lapTime <= frame.lapTime)
      ++ghostFrame;
    const auto ghost = hotLap.getGhostPose();
    if (frame.lapTime <= run.firstLap.back().lapTime) {
      ASSERT_TRUE(ghost.has_value()) << "at " << frame.lapTime << " s";
      const Frame& recorded = run.firstLap[ghostFrame];
      const float lead = frame.lapTime - recorded.lapTime;
      const float miss = glm::distance(ghost->position, recorded.car.position) - recorded.speedKmh / 3.6f * lead;
      run.worstGhostMiss = std::max(run.worstGhostMiss, miss);
      EXPECT_GT(glm::dot(ghost->rotation, recorded.car.rotation) * glm::dot(ghost->rotation, recorded.car.rotation),
                0.999f);
    }
  });
  run.secondLapTime = race.getLaps().getLastLapTime();
  return run;
}

TEST(HotLapDrive, TheFirstLapBecomesTheGhostAndTheSecondIsMeasuredAgainstIt) {
  RecordFolder folder;
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  const TwoTracedLaps run = driveTwoTracedLaps(race);
  const HotLap& hotLap = race.getRace().getHotLap();

  // The first lap started slowly off the grid; the second comes through the line at speed.
  ASSERT_LT(run.secondLapTime, run.firstLapTime);
  EXPECT_LT(run.worstGhostMiss, 0.1f) << "metres between the ghost and the first lap's car at the same lap time";
  // Just before the line the live delta is the difference of the two lap times.
  EXPECT_NEAR(run.deltaBeforeLine, run.secondLapTime - run.firstLapTime, 0.05f);

  // The faster lap is the reference now, and the ghost file on disk holds it as well.
  ASSERT_NE(hotLap.getReference(), nullptr);
  EXPECT_EQ(hotLap.getReference()->lapTime, run.secondLapTime);
  const auto saved = readGhostFile(folder.ghost());
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(saved->lapTime, run.secondLapTime);
  EXPECT_EQ(saved->samples.size(), hotLap.getReference()->samples.size());

  // The second lap's sectors, against the first lap's, add up to the lap times' difference.
  float sectorDeltas = 0.0f;
  for (const SectorReadout& sector : hotLap.getSectors()) {
    ASSERT_TRUE(sector.delta.has_value());
    EXPECT_TRUE(sector.fromLastLap);
    sectorDeltas += *sector.delta;
  }
  EXPECT_NEAR(sectorDeltas, run.secondLapTime - run.firstLapTime, 0.01f);
}

TEST(HotLapDrive, TheSameLapDrivenAgainstItsOwnGhostIsLevelEverywhere) {
  RecordFolder folder;
  {
    CapturedLog log;
    HeadlessRace first(log.getLogger(), folder.record());
    driveUntilLineEntries(first, 2, {}, [](const Frame&) {});
    ASSERT_TRUE(fs::exists(folder.ghost()));
  }
  CapturedLog log;
  HeadlessRace again(log.getLogger(), folder.record());
  const HotLap& hotLap = again.getRace().getHotLap();
  again.getRace().getHotLap().loadGhost();
  ASSERT_NE(hotLap.getReference(), nullptr) << log.text();

  float worstDelta = 0.0f;
  int comparedFrames = 0;
  driveUntilLineEntries(again, 2, {}, [&](const Frame& frame) {
    if (const auto delta = hotLap.getLiveDelta()) {
      worstDelta = std::max(worstDelta, std::abs(*delta));
      ++comparedFrames;
    } else {
      EXPECT_FALSE(frame.traced && frame.linePasses == 1) << "no delta at " << frame.lapTime << " s";
    }
  });
  EXPECT_GT(comparedFrames, 1000);
  EXPECT_LT(worstDelta, 0.002f) << "seconds";
  for (const SectorReadout& sector : hotLap.getSectors()) {
    ASSERT_TRUE(sector.delta.has_value());
    EXPECT_NEAR(*sector.delta, 0.0f, 0.002f);
  }
}

TEST(HotLapDrive, ResettingTheRecordDeletesTheGhost) {
  RecordFolder folder;
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  driveUntilLineEntries(race, 2, {}, [](const Frame&) {});
  ASSERT_TRUE(fs::exists(folder.record()));
  ASSERT_TRUE(fs::exists(folder.ghost()));
  ASSERT_TRUE(race.getRace().getHotLap().getGhostPose().has_value());

  race.getLaps().resetBestLap();
  EXPECT_FALSE(fs::exists(folder.record()));
  EXPECT_FALSE(fs::exists(folder.ghost()));
  EXPECT_EQ(race.getRace().getHotLap().getReference(), nullptr);
  EXPECT_FALSE(race.getRace().getHotLap().getGhostPose().has_value());
  EXPECT_FALSE(race.getRace().getHotLap().getLiveDelta().has_value());
}

TEST(HotLapDrive, AResetOnTheLapStartsOverFromTheGridWithoutDeltaOrGhost) {
  RecordFolder folder;
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  const HotLap& hotLap = race.getRace().getHotLap();
  driveUntilLineEntries(race, 2, {}, [](const Frame&) {});
  // Half a minute into the second lap, with the first one to follow.
  Autopilot pilot(race.getCar(), level::Circuit::race());
  for (int frame = 0; frame < stepsIn(30.0f); ++frame) {
    pilot.drive(kDt);
    race.frame(kDt);
  }
  ASSERT_TRUE(hotLap.getLiveDelta().has_value());
  ASSERT_GT(hotLap.getProgress().driven(), 1000.0f);

  race.getRace().manualReset();
  EXPECT_FALSE(hotLap.isLapTraced());
  EXPECT_FALSE(hotLap.getLiveDelta().has_value());
  EXPECT_FALSE(hotLap.getGhostPose().has_value());
  EXPECT_NEAR(hotLap.getProgress().driven(), 0.0f, 0.5f) << "the distance starts over at the grid";
  EXPECT_NE(hotLap.getReference(), nullptr) << "the reference lap stays";
}

TEST(HotLapDrive, AutopilotLapsAreFollowedButNeverSavedWhenRecordsAreNotKept) {
  RecordFolder folder;
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  race.getLaps().keepRecords(false);
  driveUntilLineEntries(race, 2, {}, [](const Frame&) {});
  EXPECT_NE(race.getRace().getHotLap().getReference(), nullptr) << "the lap is this run's reference";
  EXPECT_TRUE(race.getRace().getHotLap().getGhostPose().has_value());
  EXPECT_FALSE(fs::exists(folder.ghost()));
  EXPECT_FALSE(fs::exists(folder.record()));
}

TEST(HotLapDrive, CuttingTheFirstCornerNamesItAndTheTimeOffTheAsphalt) {
  const level::Circuit& circuit = level::Circuit::race();
  const level::Corner first = circuit.corners().front();
  RecordFolder folder;
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  // The second entry starts a fresh lap, which clears the report: keep the last one seen.
  bool lossShownWhileOff = false;
  std::optional<LapLoss> loss;
  driveUntilLineEntries(race, 2, CornerCut{.fromDistance = first.entry - 50.0f, .toDistance = first.exit},
                        [&](const Frame&) {
                          const auto& now = race.getRace().getHotLap().getLapLoss();
                          lossShownWhileOff = lossShownWhileOff || (now && !now->carBack);
                          if (now)
                            loss = now;
                        });
  EXPECT_TRUE(lossShownWhileOff) << "the place is known as soon as the lap is lost";
  ASSERT_TRUE(loss.has_value()) << log.text();
  ASSERT_TRUE(loss->corner.has_value());
  EXPECT_EQ(*loss->corner, 1);
  EXPECT_GT(loss->offTrackSeconds, 0.1f);
  EXPECT_TRUE(loss->carBack);
  EXPECT_GT(loss->lapDistance, first.entry - 60.0f);
  EXPECT_LT(loss->lapDistance, first.exit);
  EXPECT_NE(log.text().find(fmt::format("Lap lost at turn 1, {:.0f} m into the lap: {:.2f} s off the asphalt",
                                        loss->lapDistance, loss->offTrackSeconds)),
            std::string::npos)
      << log.text();
  EXPECT_EQ(log.count("Lap invalidated due to track limits."), 1);
}

} // namespace
} // namespace orvo
