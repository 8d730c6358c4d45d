#pragma once

#include "RaceSynth.h"
#include "SoundParameters.h"
#include "framework/AudioOutput.h"
#include "game/race/RaceState.h"

#include <spdlog/logger.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace orvo {

// The race's sound on the default playback device. Once a frame, on the main thread, it reads the
// race's state into the synthesiser's parameters and renders just enough sound to keep kQueueAheadSeconds
// queued for the device, which plays them on its own thread. Without a device the race runs
// silently.
class RaceSound {
public:
  // Sound queued ahead of the device: a frame of up to 100 ms still leaves 50 ms to play.
  static constexpr float kQueueAheadSeconds = 0.15f;

  // Where the listener is and whether the race is paused; a replay played faster or slower than
  // real time is heard pitched by its rate.
  struct View {
    bool paused = false;
    Listener listener = Listener::Cockpit;
    float rate = 1.0f;
  };
  // What the synthesis has cost so far.
  struct Cost {
    double synthesisSeconds = 0.0;
    double soundSeconds = 0.0;
  };

  // Opens the default playback device, saying in the log what it plays on or why it stays silent.
  RaceSound(std::shared_ptr<spdlog::logger> logger, int volumePercent);

  void update(const RaceState& race, View view);

  // 0 to 100.
  void setVolume(int percent);
  void toggleMute();
  bool isMuted() const { return muted; }
  bool hasDevice() const { return output != nullptr; }
  Cost getCost() const { return cost; }
  // Samples handed to the device that it has not played yet; 0 without a device.
  size_t getQueuedSamples() const { return output ? output->queuedSamples() : 0; }
  // How many samples have been handed to the device since the start.
  uint64_t getSamplesMade() const { return samplesMade; }
  // The parameters of the last update.
  const SoundParameters& getParameters() const { return parameters; }

private:
  void readRace(const RaceState& race, View view);
  void topUp();
  void clearEvents();

  std::shared_ptr<spdlog::logger> logger;
  std::unique_ptr<AudioOutput> output;
  RaceSynth synth;
  // The race's hit counts when it was last read: the hits since then are new.
  int barrierHitsHeard = 0;
  int boardsSmashedHeard = 0;
  SoundParameters parameters;
  float volume = 0.8f;
  bool muted = false;
  std::vector<float> block;
  uint64_t samplesMade = 0;
  Cost cost;
};

} // namespace orvo
