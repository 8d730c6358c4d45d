#pragma once

#include "Dsp.h"

namespace orvo {

// The tyres: a squeal that starts where they stop gripping and rises with the slide, and a rumble
// off the asphalt. Rolling straight on the track they are silent.
class TyreVoice {
public:
  // slip: 1 where the tyres stop gripping; speed in metres per second.
  float next(float slip, float speed, bool offAsphalt);

  // How strongly the tyres squeal at this slip, 0..1: nothing up to the grip limit.
  static float squealAmount(float slip);

private:
  dsp::Noise noise{0x7A1E5u};
  dsp::Smoothed squeal{0.04f};
  dsp::Smoothed rumble{0.05f};
  dsp::Phase squealPhase;
  dsp::Phase wobblePhase;
  dsp::StateVariable squealBand;
  dsp::StateVariable rumbleBody;
  dsp::LowPass bumps;
};

} // namespace orvo
