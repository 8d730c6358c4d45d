#include "game/sound/RaceSound.h"
#include "DriveTestParts.h"
#include "FiringFrequency.h"
#include "HeadlessRace.h"
#include "KeyEvent.h"
#include "SoundAnalysis.h"

#include "game/race/RaceLoop.h"
#include "game/car/Engine.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace orvo {
namespace {

// The whole race without a window, with SDL's audio started on the driver the test names.
class RaceSoundTest : public ::testing::Test {
protected:
  void startAudio(const char* driver) {
    setenv("SDL_AUDIO_DRIVER", driver, 1);
    audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO);
  }
  ~RaceSoundTest() override {
    if (audioStarted)
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::filesystem::remove(record);
  }

  std::filesystem::path record =
      std::filesystem::temp_directory_path() / ("orvo-sound-record-" + std::to_string(::getpid()) + ".txt");
  CapturedLog log;
  HeadlessRace race{log.getLogger(), record};
  bool audioStarted = false;
};

TEST_F(RaceSoundTest, KeepsEnoughQueuedForTheDeviceToOutlastAHundredMillisecondFrame) {
  startAudio("dummy");
  ASSERT_TRUE(audioStarted) << SDL_GetError();
  RaceSound sound(log.getLogger(), 80);
  ASSERT_TRUE(sound.hasDevice());
  EXPECT_NE(log.text().find("Sound plays on"), std::string::npos) << log.text();
  for (int frame = 0; frame < 30; ++frame) {
    race.frame(kDt);
    sound.update(race.getState(), {});
    EXPECT_GE(sound.getQueuedSamples(), static_cast<size_t>(0.1f * dsp::kSampleRate)) << frame;
  }
  EXPECT_GE(sound.getSamplesMade(), static_cast<uint64_t>(RaceSound::kQueueAheadSeconds * dsp::kSampleRate));
  EXPECT_GT(sound.getCost().soundSeconds, 0.0);
}

TEST_F(RaceSoundTest, WithoutAPlaybackDeviceTheRaceRunsSilentlyAndSaysSoOnce) {
  // No audio subsystem: no device can be opened.
  RaceSound sound(log.getLogger(), 80);
  EXPECT_FALSE(sound.hasDevice());
  for (int frame = 0; frame < 10; ++frame) {
    race.frame(kDt);
    sound.update(race.getState(), {});
  }
  sound.toggleMute();
  const std::string text = log.text();
  const std::string line = "The race runs without sound: ";
  const auto first = text.find(line);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("without sound", first + line.size()), std::string::npos) << text;
  EXPECT_EQ(sound.getSamplesMade(), 0u);
}

TEST_F(RaceSoundTest, MuteTogglesAndTheVolumeReachesTheSound) {
  RaceSound sound(log.getLogger(), 80);
  race.frame(kDt);
  sound.update(race.getState(), {});
  EXPECT_FLOAT_EQ(sound.getParameters().volume, 0.8f);
  sound.toggleMute();
  sound.update(race.getState(), {});
  EXPECT_TRUE(sound.isMuted());
  EXPECT_EQ(sound.getParameters().volume, 0.0f);
  sound.setVolume(30);
  sound.toggleMute();
  sound.update(race.getState(), {.paused = true, .listener = Listener::Chase});
  EXPECT_FLOAT_EQ(sound.getParameters().volume, 0.3f);
  EXPECT_TRUE(sound.getParameters().paused);
  EXPECT_EQ(sound.getParameters().listener, Listener::Chase);
  EXPECT_EQ(log.count("Sound is now MUTED"), 1);
  EXPECT_EQ(log.count("Sound is now ON"), 1);
}

using test::firingHz;

// The root mean square of each run of `length` samples.
std::vector<double> envelope(std::span<const float> sound, size_t length) {
  std::vector<double> levels;
  for (size_t start = 0; start + length <= sound.size(); start += length)
    levels.push_back(sound::rms(sound.subspan(start, length)));
  return levels;
}

// How many times a second the level falls below half its loudest within the stretch.
double dipsPerSecond(std::span<const float> sound) {
  constexpr size_t kBlock = static_cast<size_t>(dsp::kSampleRate * 0.004);
  const std::vector<double> levels = envelope(sound, kBlock);
  const double loudest = *std::ranges::max_element(levels);
  int dips = 0;
  for (size_t i = 1; i < levels.size(); ++i)
    dips += levels[i] < 0.5 * loudest && levels[i - 1] >= 0.5 * loudest;
  return dips / (static_cast<double>(sound.size()) / dsp::kSampleRate);
}

// A real race, frame by frame as the game runs it: flat out from the grid in first gear, a shift
// into second, and back into first at a speed that would turn the engine past the limiter, which
// then holds it there (flat out in one gear the revs only near it). What RaceSound fed the
// synthesiser in each frame is rendered, and the sound is measured against the revs the car
// reported: its pitch is their firing frequency, it bounces on the limiter and dips at the shift.
TEST_F(RaceSoundTest, FeedsTheSynthesiserTheCarThroughTheLimiterAndAShift) {
  // No device: the test renders what the race sound would have played.
  RaceSound sound(log.getLogger(), 80);
  RaceLoop loop(race.getRace());
  RaceCar& car = race.getCar();
  car.onEvent(test::keyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
  car.shiftUp();

  constexpr float kFrame = 1.0f / 60.0f;
  constexpr size_t kSamplesAFrame = static_cast<size_t>(dsp::kSampleRate / 60.0f);
  std::vector<SoundFrame> fed;
  std::vector<float> reportedRevs;
  const auto runFramesUntil = [&](float revs) {
    for (int frame = 0; frame < 20 * 60 && (frame == 0 || reportedRevs.back() < revs); ++frame) {
      loop.advance(kFrame);
      sound.update(race.getState(), {});
      const SoundParameters& parameters = sound.getParameters();
      EXPECT_EQ(parameters.rpm, car.getEngine().rpm);
      EXPECT_EQ(parameters.gear, car.getGearbox().gear);
      EXPECT_EQ(parameters.throttle, car.getInput().controls().throttle);
      EXPECT_EQ(parameters.speed, car.getSpeed());
      fed.push_back({parameters, kSamplesAFrame});
      reportedRevs.push_back(car.getEngine().rpm);
    }
  };
  runFramesUntil(6500.0f);
  ASSERT_GE(reportedRevs.back(), 6500.0f);
  const size_t shiftAt = fed.size();
  car.shiftUp();
  runFramesUntil(7600.0f);
  ASSERT_EQ(fed.back().parameters.gear, 2);
  ASSERT_GE(reportedRevs.back(), 7600.0f);
  const size_t secondGearFrames = fed.size() - shiftAt;
  ASSERT_GE(secondGearFrames, 45u);
  car.shiftDown();
  const size_t limiterFrom = fed.size();
  runFramesUntil(1e9f);
  size_t limiterFrames = 0;
  while (limiterFrom + limiterFrames < reportedRevs.size() &&
         reportedRevs[limiterFrom + limiterFrames] == Engine::kLimiterRpm)
    ++limiterFrames;
  ASSERT_GE(limiterFrames, 30u) << "the limiter held the engine for too short a time to hear";

  const std::vector<float> rendered = renderTrack(fed);
  const auto frames = [&](size_t first, size_t count) {
    return std::span<const float>(rendered).subspan(first * kSamplesAFrame, count * kSamplesAFrame);
  };
  // Below the limiter (where the cuts shake the tone on purpose) the pitch follows the reported revs
  // wherever they have held steady for a twentieth of a second before and through a tenth of a
  // second (the sound glides to new revs after a jump).
  int steady = 0;
  for (size_t frame = 3; frame + 6 <= fed.size(); frame += 3) {
    const float first = reportedRevs[frame];
    const float last = reportedRevs[frame + 5];
    const float before = reportedRevs[frame - 3];
    if (first < 3000.0f || first >= Engine::kLimiterRpm || std::abs(last - first) > 0.01f * first ||
        std::abs(before - first) > 0.01f * first)
      continue;
    ++steady;
    const auto pitch = sound::fundamental(frames(frame, 6), dsp::kSampleRate, firingHz(Engine::kIdleRpm) * 0.7,
                                          firingHz(Engine::kLimiterRpm) * 1.3);
    ASSERT_TRUE(pitch) << "frame " << frame;
    EXPECT_NEAR(*pitch / firingHz(0.5 * (first + last)), 1.0, 0.03) << "frame " << frame << ", " << first << " rpm";
  }
  EXPECT_GT(steady, 20) << "too few steady stretches to compare";

  // On the limiter the ignition cuts in and out many times a second; below it, in second, it never does.
  const double limiterDips = dipsPerSecond(frames(limiterFrom + 6, limiterFrames - 6));
  EXPECT_GE(limiterDips, 10.0);
  EXPECT_LE(limiterDips, 25.0);
  EXPECT_LT(dipsPerSecond(frames(shiftAt + 20, secondGearFrames - 20)), 2.0) << "the engine bounces below the limiter";

  // The shift dips the engine for a moment, then it is back.
  const double justAfter = sound::rms(frames(shiftAt, 2));
  const double settled = sound::rms(frames(shiftAt + 20, 6));
  EXPECT_LT(justAfter, 0.7 * settled) << "no dip at the shift";
}

} // namespace
} // namespace orvo
