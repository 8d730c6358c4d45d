#pragma once

#include "Dsp.h"

namespace orvo {

// The wind around the car: a rush that grows and brightens with speed, gusting a little.
class WindVoice {
public:
  // speed in metres per second.
  float next(float speed);

private:
  dsp::Noise noise{0x3141u};
  dsp::Smoothed level{0.1f};
  dsp::StateVariable band;
  dsp::LowPass gusts;
};

} // namespace orvo
