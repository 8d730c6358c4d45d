#pragma once

#include "Dsp.h"

#include <array>
#include <cstddef>

namespace orvo {

// The engine, synthesised from its speed and load: a firing pulse with its harmonics (more and
// stronger ones under load), exhaust noise in time with the firing, a little roughness from cycle
// to cycle, crackle off the throttle, the limiter's bounce, a dip at every shift, and a bang with a
// rattle when the engine is destroyed, after which it stays silent until repaired.
class EngineVoice {
public:
  // An eight-cylinder four-stroke fires four times per revolution.
  static constexpr float kFiringsPerRevolution = 4.0f;
  // The pitch of the sound: the firing frequency, whose harmonics make the rest of the tone.
  static float firingFrequency(float rpm) { return rpm / 60.0f * kFiringsPerRevolution; }

  // At the start of every block: a changed gear dips the engine, a new failure blows it up.
  void beginBlock(int gear, bool failed);
  // One sample at this engine speed and throttle (both already glide within the block).
  float next(float rpm, float throttle);

private:
  static constexpr size_t kHarmonics = 10;

  float running(float rpm, float throttle);
  float blowUp();
  void startCycle();

  bool started = false;
  int gear = 0;
  bool failed = false;

  dsp::Noise noise{0x5EED1u};
  dsp::Smoothed rpmGlide{0.02f};
  dsp::Smoothed load{0.06f};
  dsp::Smoothed shiftGain{0.006f, 1.0f};
  dsp::Smoothed limiterCut{0.004f};
  dsp::Phase limiterPhase;
  float shiftDip = 0.0f;
  // 1 while the engine runs, fading to 0 as it dies and back to 1 once repaired.
  float life = 1.0f;

  double cyclePhase = 0.0;
  float cycleLevelFrom = 1.0f;
  float cycleLevelTo = 1.0f;
  float cycleDetune = 1.0f;
  std::array<dsp::LowPass, 2> exhaustFilter;
  std::array<dsp::LowPass, 2> toneFilter;
  dsp::LowPass crackleFilter;
  float crackleTarget = 0.0f;
  dsp::Smoothed crackle{0.0008f};

  // The destroyed engine: its speed running down, the bang and the rattle of loose parts.
  float dyingRpm = 0.0f;
  float bang = 0.0f;
  float thump = 0.0f;
  dsp::Phase thumpPhase;
  dsp::LowPass bangFilter;
  float rattleSeconds = 0.0f;
  std::array<dsp::StateVariable, 3> rattleBodies;
};

} // namespace orvo
