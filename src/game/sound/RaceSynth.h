#pragma once

#include "Echo.h"
#include "EngineVoice.h"
#include "ImpactVoice.h"
#include "SoundParameters.h"
#include "TyreVoice.h"
#include "WindVoice.h"

#include <cstddef>
#include <span>
#include <vector>

namespace orvo {

// The race's whole sound, mono at dsp::kSampleRate: the engine, the tyres, the wind and the hits,
// mixed for the listener's place, with the volume and the pause fade. Its output depends only on
// the parameters it is given and how many samples it renders for each, so a recorded track of
// parameters always renders to the same sound.
class RaceSynth {
public:
  // Renders out.size() samples gliding from the last parameters to these; the events in them sound
  // at the start of the block.
  void render(const SoundParameters& parameters, std::span<float> out);
  // The output was interrupted (the device ran dry): the next samples fade in instead of starting
  // at full level, which would click.
  void fadeIn() { resumeGain = 0.0f; }

private:
  float mix(const SoundParameters& from, const SoundParameters& to, float t);

  bool started = false;
  SoundParameters last;
  EngineVoice engine;
  TyreVoice tyres;
  WindVoice wind;
  ImpactVoice impacts;
  Echo echo;
  dsp::LowPass distance;
  dsp::Smoothed cockpit{0.15f, 1.0f};
  dsp::Smoothed volume{0.03f};
  float pauseGain = 1.0f;
  float resumeGain = 0.0f;
};

// One stretch of a parameter track: these parameters, rendered for this many samples.
struct SoundFrame {
  SoundParameters parameters;
  size_t samples = 0;
};

// The sound of a whole parameter track, rendered by a fresh synthesiser.
std::vector<float> renderTrack(std::span<const SoundFrame> track);

} // namespace orvo
