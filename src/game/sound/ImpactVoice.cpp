#include "ImpactVoice.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// A hit at this speed or faster is as loud as a thump gets.
constexpr float kHardestHit = 25.0f;

} // namespace

float ImpactVoice::thumpStrength(float speed) {
  return std::clamp(speed / kHardestHit, 0.0f, 1.0f);
}

ImpactVoice::Hit& ImpactVoice::start(Kind kind, float level) {
  Hit& hit = hits[nextHit];
  nextHit = (nextHit + 1) % hits.size();
  hit = Hit{};
  hit.kind = kind;
  hit.level = level;
  return hit;
}

void ImpactVoice::thump(float speed) {
  const float strength = thumpStrength(speed);
  if (strength > 0.0f)
    start(Kind::Thump, 0.15f + 0.85f * strength);
}

void ImpactVoice::crack() {
  start(Kind::Crack, 1.0f);
}

float ImpactVoice::next() {
  float sample = 0.0f;
  for (Hit& hit : hits) {
    if (hit.level <= 0.0f)
      continue;
    const float t = hit.seconds;
    hit.seconds += 1.0f / dsp::kSampleRate;
    // A 2 ms rise keeps even a hit free of a click.
    const float attack = std::min(t / 0.002f, 1.0f);
    if (hit.kind == Kind::Thump) {
      // A heavy body note falling in pitch, over a dull knock.
      const float pitch = 45.0f + 30.0f * std::exp(-t / 0.05f);
      const float body = std::sin(dsp::kTwoPi * hit.body.next(pitch)) * std::exp(-t / 0.15f);
      const float knock = hit.dull.next(noise.next(), 400.0f) * std::exp(-t / 0.04f) * 3.0f;
      sample += hit.level * attack * 0.8f * (body + knock);
      if (t > 1.0f)
        hit.level = 0.0f;
    } else {
      // Foam and plastic snapping: bright noise and a hollow ring, over in a moment.
      const float crackle = noise.next() * std::exp(-t / 0.025f);
      const float ring = hit.snap.next(crackle, 1800.0f, 0.1f).bandPass;
      sample += hit.level * attack * (0.35f * crackle + 0.5f * ring);
      if (t > 0.5f)
        hit.level = 0.0f;
    }
  }
  return sample;
}

} // namespace orvo
