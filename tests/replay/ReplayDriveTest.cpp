/*
 * An autopilot drives the race step by step for a full lap, and the replay recorded on the way is
 * compared with the states kept at those steps. A second test follows such a lap through its file:
 * written by one race, read by another over the same record path, and deleted when the record is
 * reset. The last puts a damaged file in place before the race starts and expects no record and a
 * warning in the log. Folder and log are made before the race that uses them, so they outlive it.
 */
#include "AngleBetween.h"
#include "DriveTestParts.h"
#include "HeadlessRace.h"

#include "game/car/Autopilot.h"
#include "game/level/Circuit.h"
#include "game/replay/ReplayFile.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace orvo {
namespace {

namespace fs = std::filesystem;

using test::angleBetween;

// The tolerances are upper bounds in metres and radians. A quaternion and its negative count as
// the same rotation, since angleBetween takes the shorter of the two chords.
void expectSamePose(const Pose& shown, const Pose& recorded, float metres, float radians) {
  EXPECT_LE(glm::distance(shown.position, recorded.position), metres);
  EXPECT_LE(angleBetween(shown.rotation, recorded.rotation), radians);
}

// The autopilot's first lap from the line to the line, with the race's state after every step of
// it kept (the step at the first line pass first).
struct DrivenLap {
  // The first entry is the step that first passed the line and the last is the step that passed it
  // again, so n + 1 entries span n steps.
  std::vector<RaceState> steps;
  std::string log;
};

DrivenLap driveALap(HeadlessRace& race, const CapturedLog& log) {
  Autopilot pilot(race.getCar(), level::Circuit::race());
  DrivenLap lap;
  // The first pass opens the lap and the second closes it. The cap on steps ends the loop if the
  // car never gets round; the callers then fail on the completed laps and print the log.
  for (int step = 0; step < kMostFrames && race.getLaps().getLinePasses() < 2; ++step) {
    // The pilot goes first, so that the step runs on the controls just set.
    pilot.drive(kDt);
    race.frame(kDt);
    // Tested after the step, so both the step that makes the count 1 and the one that makes it 2
    // are kept.
    if (race.getLaps().getLinePasses() >= 1)
      lap.steps.push_back(race.getState());
  }
  lap.log = log.text();
  return lap;
}

// Every frame of a recorded lap shows the race as it stood at that step: the car, its wheels and
// steering wheel, the revs, gear and pedals, the lap clock; the lap ends at the line.
TEST(ReplayDrive, ARecordedLapPlaysBackTheRaceStatesOfItsSteps) {
  RecordFolder folder;
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  const DrivenLap driven = driveALap(race, log);
  // Ends the test if no lap was completed, since the lines below take the first replay and
  // subtract one from the number of steps.
  ASSERT_EQ(race.getLaps().getCompletedLaps(), 1) << driven.log;
  const Replays& replays = race.getRace().getReplays();
  ASSERT_EQ(replays.getLaps().size(), 1u);
  const ReplayLap& lap = *replays.getLaps().front();
  EXPECT_EQ(lap.number, 1);
  ASSERT_TRUE(lap.lapTime.has_value());
  EXPECT_NEAR(*lap.lapTime, race.getLaps().getLastLapTime(), 1e-3f);
  const size_t lineSteps = driven.steps.size() - 1;
  EXPECT_NEAR(lap.duration, static_cast<float>(lineSteps) * kDt, 1e-3f);
  // With 10 steps the frames are at 0, 2, 4, 6, 8 and 10: 5 + 1 + 0 = 6. With 11 the line falls
  // between two of them and gets a frame of its own: 5 + 1 + 1 = 7.
  EXPECT_EQ(lap.frames.size(), lineSteps / 2 + 1 + lineSteps % 2) << "a frame every second step, and the line";
  EXPECT_NEAR(lap.lapDistance(), level::Circuit::race().length(), 0.05f * level::Circuit::race().length());

  for (size_t i = 0; i < lap.frames.size(); ++i) {
    // The cap serves the extra frame at the line: with 11 steps, frame 6 would ask for step 12 and
    // gets step 11.
    const RaceState& recorded = driven.steps[std::min(2 * i, lineSteps)];
    const RaceState shown = lap.stateAt(lap.frameTime(i));
    SCOPED_TRACE(testing::Message() << "frame " << i << " of " << lap.frames.size());
    expectSamePose(shown.car.body, recorded.car.body, 1e-4f, 1e-4f);
    // Compared exactly, as a moment that falls on a frame must give the stored values with nothing
    // blended in from its neighbour.
    EXPECT_EQ(shown.car.speed, recorded.car.speed);
    EXPECT_EQ(shown.car.engineRpm, recorded.car.engineRpm);
    EXPECT_EQ(shown.car.gear, recorded.car.gear);
    EXPECT_EQ(shown.car.controls.throttle, recorded.car.controls.throttle);
    EXPECT_EQ(shown.car.controls.brake, recorded.car.controls.brake);
    EXPECT_EQ(shown.car.controls.steering, recorded.car.controls.steering);
    EXPECT_EQ(shown.car.tyreSlip, recorded.car.tyreSlip);
    EXPECT_EQ(shown.lap.lapValid, recorded.lap.lapValid);
    for (size_t w = 0; w < 4; ++w)
      expectSamePose(shown.car.wheels[w].pose, recorded.car.wheels[w].pose, 1e-3f, 5e-3f);
    expectSamePose(shown.car.steeringWheel, recorded.car.steeringWheel, 1e-3f, 5e-3f);
    EXPECT_EQ(shown.boards, recorded.boards);
    // One bad frame is enough to report; the rest of the lap would repeat the failure. A failure
    // from before the loop also stops it after the first frame.
    if (::testing::Test::HasFailure())
      break;
  }

  // Half-way between two frames, the car is between them.
  for (size_t i : {size_t{100}, lap.frames.size() / 2, lap.frames.size() - 3}) {
    // The latest pair starts three from the end, so it leaves out the final frame, which may come
    // only one step after the one before it.
    const RaceState a = lap.stateAt(lap.frameTime(i));
    const RaceState b = lap.stateAt(lap.frameTime(i + 1));
    const RaceState mid = lap.stateAt(0.5f * (lap.frameTime(i) + lap.frameTime(i + 1)));
    const float ab = glm::distance(a.car.body.position, b.car.body.position);
    // Being half the gap from both ends leaves only the midpoint, so the two checks together also
    // rule out a sideways drift.
    EXPECT_NEAR(glm::distance(a.car.body.position, mid.car.body.position), 0.5f * ab, 1e-3f) << i;
    EXPECT_NEAR(glm::distance(b.car.body.position, mid.car.body.position), 0.5f * ab, 1e-3f) << i;
  }
}

// The lap that set the record is written beside the ghost, read back at the next start, and
// deleted with the record; the lap in progress is dropped by a reset.
TEST(ReplayDrive, TheRecordLapsReplayIsSavedReadBackAndResetWithTheRecord) {
  RecordFolder folder;
  CapturedLog log;
  const fs::path file = replayFileBeside(folder.record());
  float lapDuration = 0.0f;
  {
    HeadlessRace race(log.getLogger(), folder.record());
    const DrivenLap driven = driveALap(race, log);
    ASSERT_EQ(race.getLaps().getCompletedLaps(), 1) << driven.log;
    // Checked while the race is still alive, so the file cannot be something only its destructor
    // writes.
    ASSERT_TRUE(fs::exists(file)) << driven.log;
    lapDuration = race.getRace().getReplays().getRecord()->duration;

    ASSERT_NE(race.getRace().getReplays().getCurrentLap(), nullptr) << "lap 2 is being recorded";
    race.getRace().manualReset();
    race.frame(kDt);
    EXPECT_EQ(race.getRace().getReplays().getCurrentLap(), nullptr) << "the reset ended lap 2 there";
  }

  // The first race is gone by now, so this one can know the lap only from the file.
  HeadlessRace again(log.getLogger(), folder.record());
  Replays& replays = again.getRace().getReplays();
  replays.loadRecord();
  ASSERT_NE(replays.getRecord(), nullptr) << log.text();
  EXPECT_EQ(replays.getRecord()->duration, lapDuration);
  EXPECT_EQ(replays.find(0), replays.getRecord());

  again.getLaps().loadHighscore();
  again.getLaps().resetBestLap();
  EXPECT_FALSE(fs::exists(file)) << "RESET RECORD deletes the record's replay";
  EXPECT_EQ(replays.getRecord(), nullptr);
}

TEST(ReplayDrive, ADamagedRecordReplayIsIgnoredWithAWarningNamingTheFile) {
  RecordFolder folder;
  const fs::path file = replayFileBeside(folder.record());
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the race looks for it. The version line is right; only what follows it is damaged.
  std::ofstream(file, std::ios::binary) << kReplayFileVersion << "\nnot a lap";
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  race.getRace().getReplays().loadRecord();
  EXPECT_EQ(race.getRace().getReplays().getRecord(), nullptr);
  EXPECT_NE(log.text().find("Ignoring the replay in " + file.string()), std::string::npos) << log.text();
}

} // namespace
} // namespace orvo
