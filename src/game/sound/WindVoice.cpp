#include "WindVoice.h"

#include <algorithm>

namespace orvo {

namespace {

// Near the car's top speed the wind is at its loudest.
constexpr float kLoudestSpeed = 70.0f;

} // namespace

float WindVoice::next(float speed) {
  const float share = std::clamp(speed / kLoudestSpeed, 0.0f, 1.2f);
  const float loudness = level.next(share * share);
  if (loudness < 1e-5f)
    return 0.0f;
  const float gust = 1.0f + 0.6f * gusts.next(noise.next(), 0.7f) * 4.0f;
  const float rush = band.next(noise.next(), 250.0f + 1400.0f * share, 0.9f).bandPass;
  return 0.35f * loudness * gust * rush;
}

} // namespace orvo
