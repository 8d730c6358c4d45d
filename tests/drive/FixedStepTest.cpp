#include "DriveTestParts.h"
#include "HeadlessRace.h"
#include "game/core/Speed.h"

#include "KeyEvent.h"
#include "game/race/RaceLoop.h"
#include "game/car/Autopilot.h"
#include "game/level/Circuit.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace orvo {
namespace {

namespace fs = std::filesystem;

struct FrameBudgetCase {
  float frameSeconds;
  int frames;
  int steps; // run in all
};

// Frames pay for the steps their time covers and carry the rest; a stalled frame runs the cap's
// worth and drops the rest instead of freezing the game while it catches up.
TEST(RaceLoop, RunsTheStepsEachFramesRealTimePaysForUpToACap) {
  const float h = RaceLoop::kStepSeconds;
  const FrameBudgetCase cases[] = {{1.0f / 60.0f, 60, 120},
                                   {1.0f / 144.0f, 144, 120},
                                   {1.0f / 30.0f, 30, 120},
                                   {0.1f, 10, 120},
                                   {1.0f / 6.0f, 6, 120},
                                   {0.004f, 50, 24},
                                   {2.0f, 1, RaceLoop::kMostStepsPerFrame},
                                   {0.5f, 3, 3 * RaceLoop::kMostStepsPerFrame}};
  for (const FrameBudgetCase& frames : cases) {
    RecordFolder folder(std::to_string(frames.frames));
    CapturedLog log;
    HeadlessRace race(log.getLogger(), folder.record());
    RaceLoop loop(race.getRace());
    int heard = 0;
    loop.addStepListener([&](float stepSeconds, const ContactReport&) {
      EXPECT_EQ(stepSeconds, h);
      ++heard;
    });
    race.getLaps().toggleTimer();
    int ran = 0;
    for (int frame = 0; frame < frames.frames; ++frame) {
      const int steps = loop.advance(frames.frameSeconds);
      // Steady frames of a whole number of steps run exactly that many, never one and three by turns.
      if (std::abs(frames.frameSeconds / h - std::round(frames.frameSeconds / h)) < 1e-4f) {
        EXPECT_EQ(steps, std::min(static_cast<int>(std::round(frames.frameSeconds / h)), RaceLoop::kMostStepsPerFrame))
            << frames.frameSeconds << " s, frame " << frame;
      }
      ran += steps;
      EXPECT_GE(loop.getCarriedSeconds(), 0.0f);
      EXPECT_LT(loop.getCarriedSeconds(), h);
    }
    EXPECT_EQ(ran, frames.steps) << frames.frameSeconds << " s frames";
    EXPECT_EQ(heard, ran);
    EXPECT_NEAR(race.getLaps().getLapTime(), static_cast<float>(frames.steps) * h, 1e-4f);
  }
}

// The player's inputs as a script: what happens at which second of real time.
struct ScriptedInput {
  double second;
  SDL_Scancode key;
  bool down;
};

// Held throttle from a standstill in neutral (the revs rise per step), gears, a steer to the left
// and one to the right, each let go (the wheel comes back by itself), then the brake. The times
// fall on frame boundaries at every frame rate below, so every run gets its input at the same time.
const std::vector<ScriptedInput> kScript{
    {0.0, SDL_SCANCODE_W, true},  {0.5, SDL_SCANCODE_UP, true},  {0.5, SDL_SCANCODE_UP, false},
    {2.0, SDL_SCANCODE_UP, true}, {2.0, SDL_SCANCODE_UP, false}, {3.0, SDL_SCANCODE_A, true},
    {3.5, SDL_SCANCODE_A, false}, {4.0, SDL_SCANCODE_UP, true},  {4.0, SDL_SCANCODE_UP, false},
    {5.0, SDL_SCANCODE_D, true},  {5.5, SDL_SCANCODE_D, false},  {6.5, SDL_SCANCODE_W, false},
    {6.5, SDL_SCANCODE_S, true}};
constexpr double kScriptSeconds = 7.5;

// Where the script left the car.
struct ScriptOutcome {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float speedKmh = 0.0f;
  float rpm = 0.0f;
  float steering = 0.0f;
  int gear = 0;
  double raceSeconds = 0.0; // the steps' time in all
  // What the sound heard of the tyres at each half second: the race's state after that frame.
  std::vector<float> tyreSlipEachHalfSecond;
};

// Plays the script at `framesPerSecond`: each frame its due inputs reach the car (as events do,
// between frames), then the race runs for the frame's real time.
ScriptOutcome playScript(double framesPerSecond) {
  RecordFolder folder(std::to_string(static_cast<int>(framesPerSecond)));
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  RaceLoop loop(race.getRace());
  double raceSeconds = 0.0;
  loop.addStepListener([&](float stepSeconds, const ContactReport&) { raceSeconds += stepSeconds; });
  const auto frameSeconds = static_cast<float>(1.0 / framesPerSecond);
  const auto frames = static_cast<int>(std::lround(kScriptSeconds * framesPerSecond));
  size_t next = 0;
  std::vector<float> tyreSlips;
  for (int frame = 0; frame < frames; ++frame) {
    const double now = frame / framesPerSecond;
    for (; next < kScript.size() && kScript[next].second <= now + 1e-9; ++next)
      race.getCar().onEvent(
          test::keyEvent(kScript[next].down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP, kScript[next].key));
    loop.advance(frameSeconds);
    const double after = (frame + 1) / framesPerSecond;
    if (std::abs(after * 2.0 - std::round(after * 2.0)) < 1e-9)
      tyreSlips.push_back(race.getState().car.tyreSlip);
  }
  const RaceCar& car = race.getCar();
  return {car.getPosition(), car.getRotation(),     toKmh(car.getSpeed()), car.getEngine().rpm,
          car.getInput().controls().steering, car.getGearbox().gear, raceSeconds, tyreSlips};
}

// A player at 6 frames a second and one at 144 press the same keys at the same moments and end in
// the same place at the same speed; the race has run for the real time that passed.
TEST(RaceLoop, TheSameKeysDriveTheSameAtAnyFrameRateAndTheClockKeepsToRealTime) {
  const ScriptOutcome reference = playScript(144.0);
  ASSERT_GT(reference.speedKmh, 40.0f) << "the script drives off";
  ASSERT_EQ(reference.gear, 3);
  ASSERT_LT(reference.position.z, -50.0f);
  for (const double framesPerSecond : {6.0, 10.0, 30.0, 60.0}) {
    const ScriptOutcome run = playScript(framesPerSecond);
    const std::string at = fmt::format("at {} frames a second", framesPerSecond);
    EXPECT_LT(glm::distance(run.position, reference.position), 0.01f) << at;
    EXPECT_GT(std::abs(glm::dot(run.rotation, reference.rotation)), 1.0f - 1e-6f) << at;
    EXPECT_NEAR(run.speedKmh, reference.speedKmh, 0.05f) << at;
    EXPECT_NEAR(run.rpm, reference.rpm, 1.0f) << at;
    EXPECT_EQ(run.steering, 0.0f) << at << ": the wheel came back and stayed";
    EXPECT_EQ(run.gear, reference.gear) << at;
    EXPECT_NEAR(run.raceSeconds, kScriptSeconds, 1e-3) << at;
    // The tyres are read from the race's fixed steps, so they squeal alike at any frame rate.
    ASSERT_EQ(run.tyreSlipEachHalfSecond.size(), reference.tyreSlipEachHalfSecond.size()) << at;
    for (size_t i = 0; i < run.tyreSlipEachHalfSecond.size(); ++i)
      EXPECT_NEAR(run.tyreSlipEachHalfSecond[i], reference.tyreSlipEachHalfSecond[i], 0.02f) << at << ", " << i;
  }
  EXPECT_GT(*std::ranges::max_element(reference.tyreSlipEachHalfSecond), 0.3f) << "the script works the tyres";
  EXPECT_NEAR(reference.raceSeconds, kScriptSeconds, 1e-3);
}

// One lap of the autopilot, line to line, with the real time the frames took.
struct TimedLap {
  float lapClock = 0.0f;
  double realSeconds = 0.0;
  bool valid = false;
};

TimedLap autopilotLap(double framesPerSecond) {
  RecordFolder folder(std::to_string(static_cast<int>(framesPerSecond)));
  CapturedLog log;
  HeadlessRace race(log.getLogger(), folder.record());
  RaceLoop loop(race.getRace());
  Autopilot pilot(race.getCar(), level::Circuit::race());
  loop.setDriver([&](float stepSeconds) { pilot.drive(stepSeconds); });
  const auto frameSeconds = static_cast<float>(1.0 / framesPerSecond);
  const LapTimer& laps = race.getLaps();
  std::optional<double> lineEntry;
  for (int frame = 0; frame < static_cast<int>(300.0 * framesPerSecond) && laps.getLinePasses() < 2; ++frame) {
    loop.advance(frameSeconds);
    if (laps.getLinePasses() == 1 && !lineEntry)
      lineEntry = (frame + 1) / framesPerSecond;
    if (laps.getLinePasses() == 2)
      return {laps.getLastLapTime(), (frame + 1) / framesPerSecond - *lineEntry, laps.getCompletedLaps() == 1};
  }
  ADD_FAILURE() << "no lap at " << framesPerSecond << " frames a second";
  return {};
}

// The same driver drives the same lap at any frame rate, and the lap clock reads the real time the
// lap took: no slow motion below 10 frames a second.
TEST(RaceLoop, TheAutopilotDrivesTheSameLapAtAnyFrameRateInRealTime) {
  const TimedLap reference = autopilotLap(144.0);
  ASSERT_TRUE(reference.valid);
  for (const double framesPerSecond : {6.0, 10.0, 30.0}) {
    const TimedLap lap = autopilotLap(framesPerSecond);
    EXPECT_TRUE(lap.valid) << framesPerSecond;
    EXPECT_NEAR(lap.lapClock, reference.lapClock, 0.01f) << framesPerSecond << " frames a second";
    // The line is seen once a frame: the frames' time agrees to within one frame.
    EXPECT_NEAR(lap.lapClock, lap.realSeconds, 1.0 / framesPerSecond + RaceLoop::kStepSeconds) << framesPerSecond;
  }
  std::printf("autopilot lap at a fixed step: %.3f s\n", reference.lapClock);
}

} // namespace
} // namespace orvo
