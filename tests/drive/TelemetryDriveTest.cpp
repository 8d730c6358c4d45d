#include "DriveTestParts.h"
#include "HeadlessRace.h"

#include "game/car/Autopilot.h"
#include "game/level/Circuit.h"
#include "game/telemetry/LapComparison.h"

#include <SDL3/SDL_events.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include <unistd.h>

namespace orvo {
namespace {

namespace fs = std::filesystem;

constexpr float kLateBy = 20.0f; // metres

void sendTrigger(RaceCar& car, SDL_GamepadAxis axis, float value) {
  SDL_Event event{};
  event.gaxis.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
  event.gaxis.axis = static_cast<Uint8>(axis);
  event.gaxis.value = static_cast<Sint16>(std::lround(value * 32767.0f));
  car.onEvent(event);
}

// Where the late braker keeps its foot off the brake: from where the car first braked, for kLateBy.
struct LateBraking {
  float from = 0.0f;
  float throttle = 1.0f;
};

// The first timed lap of the autopilot from the grid, in a race of its own. With `late`, the pedals
// are overridden for kLateBy metres from where the autopilot would brake: throttle held, no brake.
// Before and after that the autopilot drives as it always does; it is told its own pedals back,
// since it only sends what changed.
TelemetryLap driveFirstLap(std::optional<LateBraking> late) {
  const fs::path folder =
      fs::temp_directory_path() / fmt::format("orvo-telemetry-drive-{}-{}-{}",
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                              ::getpid(), late ? "late" : "normal");
  fs::remove_all(folder);
  fs::create_directories(folder);
  CapturedLog log;
  TelemetryLap lap;
  {
    HeadlessRace race(log.getLogger(), folder / "highscore.txt");
    RaceCar& car = race.getCar();
    const HotLap& hotLap = race.getRace().getHotLap();
    Autopilot pilot(car, level::Circuit::race());
    bool overridden = false;
    float wantedThrottle = 0.0f;
    float wantedBrake = 0.0f;
    for (int frame = 0; frame < kMostFrames && race.getLaps().getLinePasses() < 2; ++frame) {
      if (overridden) {
        sendTrigger(car, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, wantedThrottle);
        sendTrigger(car, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, wantedBrake);
      }
      pilot.drive(kDt);
      wantedThrottle = car.getInput().controls().throttle;
      wantedBrake = car.getInput().controls().brake;
      const float distance = hotLap.getLapDistance();
      overridden = late && hotLap.isLapTraced() && distance >= late->from && distance < late->from + kLateBy;
      if (overridden) {
        sendTrigger(car, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, late->throttle);
        sendTrigger(car, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.0f);
      }
      race.frame(kDt);
    }
    const auto laps = race.getRace().getTelemetry().getLaps();
    EXPECT_EQ(laps.size(), 1u) << log.text();
    if (!laps.empty())
      lap = *laps.front();
  }
  fs::remove_all(folder);
  return lap;
}

TEST(TelemetryDrive, BrakingTwentyMetresLaterIntoTurnOneShowsAtTurnOneAndNowhereBefore) {
  const CornerSpan turnOne = cornersAlongLap(level::Circuit::race()).front();
  const TelemetryLap normal = driveFirstLap(std::nullopt);
  ASSERT_FALSE(normal.samples.empty());
  EXPECT_GE(static_cast<float>(normal.samples.size()), normal.lapTime * 20.0f) << "20 samples a second";

  // Where the autopilot first brakes for turn 1, and what its foot did just before.
  const auto braking = std::ranges::find_if(normal.samples, [&](const TelemetrySample& sample) {
    return sample.brake > 0.0f && sample.distance > turnOne.from - 400.0f;
  });
  ASSERT_NE(braking, normal.samples.end());
  ASSERT_LT(braking->distance, turnOne.to) << "it brakes for turn 1";
  const LateBraking late{.from = braking->distance, .throttle = std::prev(braking)->throttle};

  const TelemetryLap later = driveFirstLap(late);
  ASSERT_FALSE(later.samples.empty()) << "the late braker's lap stayed valid";

  const LapComparison comparison = compareLaps(later, normal, 1.0f);
  float worstBefore = 0.0f;
  float worstSpeedBefore = 0.0f;
  float widestSpeedGap = 0.0f;
  float widestDeltaAtTurnOne = 0.0f;
  for (size_t i = 0; i < comparison.distance.size(); ++i) {
    const float distance = comparison.distance[i];
    const float speedGap = comparison.lap.speedKmh[i] - comparison.reference.speedKmh[i];
    // One sample's travel before the braking point, the two laps may not differ at all.
    if (distance < late.from - 5.0f) {
      worstBefore = std::max(worstBefore, std::abs(comparison.delta[i]));
      worstSpeedBefore = std::max(worstSpeedBefore, std::abs(speedGap));
    } else if (distance <= turnOne.to) {
      widestSpeedGap = std::max(widestSpeedGap, speedGap);
      widestDeltaAtTurnOne = std::max(widestDeltaAtTurnOne, std::abs(comparison.delta[i]));
    }
  }
  // The same drive up to there: not a millisecond's tenth apart, not a tenth of a km/h.
  EXPECT_LT(worstBefore, 1e-4f) << "seconds of delta before the braking point at " << late.from << " m";
  EXPECT_LT(worstSpeedBefore, 0.01f) << "km/h before the braking point";
  // Into turn 1 the late braker is faster (the autopilot brakes gently, so by a little over a km/h)
  // and its time differs by milliseconds: the harder braking after the longer run gives most of
  // it back by the corner's exit.
  EXPECT_GT(widestSpeedGap, 1.0f) << "km/h faster into turn 1";
  EXPECT_GT(widestDeltaAtTurnOne, 2e-3f) << "seconds between the braking point and the exit of turn 1";
}

} // namespace
} // namespace orvo
