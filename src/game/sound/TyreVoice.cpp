#include "TyreVoice.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// How far past the grip limit the squeal reaches its full strength.
constexpr float kFullSquealSlip = 0.6f;
constexpr float kFullRumbleSpeed = 15.0f;

} // namespace

float TyreVoice::squealAmount(float slip) {
  return std::clamp((slip - 1.0f) / kFullSquealSlip, 0.0f, 1.0f);
}

float TyreVoice::next(float slip, float speed, bool offAsphalt) {
  const float amount = squeal.next(squealAmount(slip));
  float sample = 0.0f;
  if (amount > 1e-4f) {
    // A rubbery tone that rises with the slide and wavers, in a band of hiss.
    const float wobble = std::sin(dsp::kTwoPi * wobblePhase.next(7.0f));
    const float pitch = (950.0f + 350.0f * amount) * (1.0f + 0.02f * wobble);
    const float tone = std::sin(dsp::kTwoPi * squealPhase.next(pitch));
    const float hiss = squealBand.next(noise.next(), pitch * 1.1f, 0.15f).bandPass;
    sample += 0.22f * std::pow(amount, 1.5f) * (0.7f * tone + 0.6f * hiss);
  }
  const float rough = rumble.next(offAsphalt ? std::clamp(speed / kFullRumbleSpeed, 0.0f, 1.0f) : 0.0f);
  if (rough > 1e-4f) {
    // Low thuds from the uneven ground, coming faster with speed.
    const float bump = 0.5f + 0.5f * bumps.next(noise.next(), 4.0f + speed);
    const float body = rumbleBody.next(noise.next(), 90.0f, 0.5f).lowPass;
    sample += 0.5f * rough * body * (0.4f + 1.2f * bump);
  }
  return sample;
}

} // namespace orvo
