#pragma once

#include "Dsp.h"

#include <array>

namespace orvo {

// Hits: a thump when the car meets a barrier, as heavy as the hit was fast, and the crack of a
// foam board breaking. A few can sound at once; a new one takes over the oldest.
class ImpactVoice {
public:
  // speed: how fast the car went into the barrier, metres per second.
  void thump(float speed);
  void crack();
  float next();

  // How loud a hit at this speed sounds, 0..1.
  static float thumpStrength(float speed);

private:
  enum class Kind { Thump, Crack };
  struct Hit {
    Kind kind = Kind::Thump;
    float level = 0.0f;
    float seconds = 0.0f;
    dsp::Phase body;
    dsp::LowPass dull;
    dsp::StateVariable snap;
  };
  Hit& start(Kind kind, float level);

  dsp::Noise noise{0xB0A2Du};
  std::array<Hit, 4> hits{};
  size_t nextHit = 0;
};

} // namespace orvo
