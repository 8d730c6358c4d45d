#include "game/sound/RaceSound.h"
#include "DriveTestParts.h"
#include "HeadlessRace.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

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
    sound.update(race.getRace(), kDt, {});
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
    sound.update(race.getRace(), kDt, {});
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
  sound.update(race.getRace(), kDt, {});
  EXPECT_FLOAT_EQ(sound.getParameters().volume, 0.8f);
  sound.toggleMute();
  sound.update(race.getRace(), kDt, {});
  EXPECT_TRUE(sound.isMuted());
  EXPECT_EQ(sound.getParameters().volume, 0.0f);
  sound.setVolume(30);
  sound.toggleMute();
  sound.update(race.getRace(), kDt, {.paused = true, .listener = Listener::Chase});
  EXPECT_FLOAT_EQ(sound.getParameters().volume, 0.3f);
  EXPECT_TRUE(sound.getParameters().paused);
  EXPECT_EQ(sound.getParameters().listener, Listener::Chase);
  EXPECT_EQ(log.count("Sound is now MUTED"), 1);
  EXPECT_EQ(log.count("Sound is now ON"), 1);
}

} // namespace
} // namespace orvo
