#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

// The small building blocks the race's voices are made of. Every one is a plain value with its own
// state, so a voice renders the same samples from the same inputs.
namespace orvo::dsp {

inline constexpr float kSampleRate = 48000.0f;
inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Coefficient of a one-pole filter that covers 63 % of a step in `seconds`.
inline float onePoleCoefficient(float seconds) {
  return 1.0f - std::exp(-1.0f / (seconds * kSampleRate));
}

// Moves towards its target a little every sample: parameters glide instead of stepping, so a
// changed level or pitch never makes a click.
class Smoothed {
public:
  Smoothed(float seconds, float initial = 0.0f) : coefficient(onePoleCoefficient(seconds)), value(initial) {}
  float next(float target) { return value += (target - value) * coefficient; }
  float get() const { return value; }
  void reset(float to) { value = to; }

private:
  float coefficient;
  float value;
};

// White noise in -1..1 from a fixed seed (xorshift32): the same sequence on every run.
class Noise {
public:
  explicit Noise(uint32_t seed) : state(seed == 0 ? 1u : seed) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
  }
  // Uniform in 0..1.
  float unit() { return 0.5f * next() + 0.5f; }

private:
  uint32_t state;
};

// One-pole low-pass filter with a cutoff that may change every sample.
class LowPass {
public:
  float next(float input, float cutoffHz) {
    const float coefficient = 1.0f - std::exp(-kTwoPi * cutoffHz / kSampleRate);
    return value += (input - value) * coefficient;
  }

private:
  float value = 0.0f;
};

// State-variable filter (Chamberlin, run twice per sample for stability up to a quarter of the
// sample rate); gives the band-pass and low-pass outputs of one input.
class StateVariable {
public:
  struct Output {
    float lowPass;
    float bandPass;
  };
  // damping = 1 / Q.
  Output next(float input, float cutoffHz, float damping) {
    const float f = 2.0f * std::sin(std::numbers::pi_v<float> * cutoffHz / (2.0f * kSampleRate));
    for (int pass = 0; pass < 2; ++pass) {
      low += f * band;
      const float high = input - low - damping * band;
      band += f * high;
    }
    return {low, band};
  }

private:
  float low = 0.0f;
  float band = 0.0f;
};

// A phase in 0..1 that advances by frequency / sample rate: frequency changes bend the pitch
// without a jump in the waveform.
class Phase {
public:
  float next(float frequencyHz) {
    value += frequencyHz / kSampleRate;
    value -= std::floor(value);
    return value;
  }
  float get() const { return value; }

private:
  float value = 0.0f;
};

} // namespace orvo::dsp
