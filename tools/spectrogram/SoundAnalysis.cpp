/*
 * Measures sound samples: pitch, energy in a band, loudness, the largest jump, and the signal with
 * its long silences cut out. The pitch and band measures share one path: pad to a power of two,
 * apply a window, transform, and read the magnitudes by bin. The functions keep no state between
 * calls.
 */
#include "SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace orvo::sound {

namespace {

constexpr int kHarmonicsCompared = 4;

// In-place radix-2 transform without scaling. The size must be a power of two.
void fft(std::vector<std::complex<double>>& data) {
  const size_t n = data.size();
  // Puts the data in bit-reversed order, with j counting in reverse: for n = 8, i = 1 pairs with 4
  // and 3 with 6. The test i < j swaps each pair once, not back again.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(data[i], data[j]);
  }
  // Joins pairs of half-length transforms into longer ones, with w stepping round the unit circle.
  for (size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
    const std::complex<double> unit(std::cos(angle), std::sin(angle));
    for (size_t start = 0; start < n; start += length) {
      std::complex<double> w(1.0, 0.0);
      for (size_t k = 0; k < length / 2; ++k) {
        const auto even = data[start + k];
        const auto odd = data[start + k + length / 2] * w;
        data[start + k] = even + odd;
        data[start + k + length / 2] = even - odd;
        w *= unit;
      }
    }
  }
}

// At least four times the samples, for closer bins: 1000 samples give 4096.
size_t paddedSize(size_t samples) {
  size_t size = 1;
  while (size < samples * 4)
    size <<= 1;
  return size;
}

} // namespace

// The size must be a power of two and no smaller than the sample count. Only the lower half is
// returned, as real input mirrors it in the upper half.
std::vector<double> magnitudeSpectrum(std::span<const float> samples, size_t size) {
  std::vector<std::complex<double>> data(size);
  const double count = static_cast<double>(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // The Hann window fades both ends to zero, so the cut edges do not smear energy across the
    // spectrum.
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (count - 1.0));
    data[i] = samples[i] * hann;
  }
  fft(data);
  std::vector<double> magnitudes(size / 2);
  for (size_t i = 0; i < magnitudes.size(); ++i)
    magnitudes[i] = std::abs(data[i]);
  return magnitudes;
}

std::optional<double> fundamental(std::span<const float> samples, double sampleRate, double lowest, double highest) {
  if (samples.size() < 16 || rms(samples) < 1e-6)
    return std::nullopt;
  const size_t size = paddedSize(samples.size());
  const std::vector<double> spectrum = magnitudeSpectrum(samples, size);
  const double binHz = sampleRate / static_cast<double>(size);
  const auto first = static_cast<size_t>(lowest / binHz);
  // Keeps the fourth harmonic inside the spectrum: with 2048 bins the last candidate is 511, which
  // reads bin 2044.
  const auto last = std::min(static_cast<size_t>(highest / binHz), (spectrum.size() - 1) / kHarmonicsCompared);
  // Keeps the logarithm finite on empty bins, scaled to the strongest bin.
  double floor = 1e-12;
  for (double magnitude : spectrum)
    floor = std::max(floor, magnitude * 1e-9);

  size_t best = 0;
  double bestScore = -1e300;
  // Adding logarithms rewards candidates whose harmonics are all present. For a 200 Hz tone with
  // overtones, 100 Hz scores badly because 100 and 300 are empty.
  for (size_t bin = first; bin <= last; ++bin) {
    double score = 0.0;
    for (int harmonic = 1; harmonic <= kHarmonicsCompared; ++harmonic)
      score += std::log(spectrum[bin * static_cast<size_t>(harmonic)] + floor);
    if (score > bestScore) {
      bestScore = score;
      best = bin;
    }
  }
  if (best == 0)
    return std::nullopt;
  // The fundamental's own peak near the winner, placed between bins by a parabola through the
  // three largest magnitudes.
  const size_t reach = std::max<size_t>(2, best / 50);
  size_t peak = best;
  // The range stops one bin short of either end, so both neighbours of the peak exist.
  for (size_t bin = best - std::min(reach, best - 1); bin <= std::min(best + reach, spectrum.size() - 2); ++bin) {
    if (spectrum[bin] > spectrum[peak])
      peak = bin;
  }
  const double left = spectrum[peak - 1];
  const double middle = spectrum[peak];
  const double right = spectrum[peak + 1];
  const double denominator = left - 2.0 * middle + right;
  // Magnitudes 2, 4, 3 give 0.5 * -1 / -3, about 0.17 of a bin towards the larger neighbour.
  const double offset = denominator != 0.0 ? 0.5 * (left - right) / denominator : 0.0;
  return (static_cast<double>(peak) + offset) * binHz;
}

double bandEnergy(std::span<const float> samples, double sampleRate, double from, double to) {
  const size_t size = paddedSize(samples.size());
  const std::vector<double> spectrum = magnitudeSpectrum(samples, size);
  const double binHz = sampleRate / static_cast<double>(size);
  double band = 0.0;
  for (size_t bin = 0; bin < spectrum.size(); ++bin) {
    const double frequency = static_cast<double>(bin) * binHz;
    // The upper limit is excluded, so adjoining bands do not count a bin twice.
    if (frequency >= from && frequency < to)
      band += spectrum[bin] * spectrum[bin];
  }
  return band / static_cast<double>(size);
}

double rms(std::span<const float> samples) {
  double sum = 0.0;
  for (float sample : samples)
    sum += static_cast<double>(sample) * sample;
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

float largestStep(std::span<const float> samples) {
  float largest = 0.0f;
  for (size_t i = 1; i < samples.size(); ++i)
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  return largest;
}

// Drops runs of exact zeros of shortestGap or longer and keeps shorter ones. With 3, the samples 1
// 0 0 2 0 0 0 3 become 1 0 0 2 3.
std::vector<float> withoutGaps(std::span<const float> samples, size_t shortestGap) {
  std::vector<float> kept;
  kept.reserve(samples.size());
  size_t run = 0;
  // Runs one step past the end so that a short run of zeros at the end is still written out.
  for (size_t i = 0; i <= samples.size(); ++i) {
    if (i < samples.size() && samples[i] == 0.0f) {
      ++run;
      continue;
    }
    if (run > 0 && run < shortestGap)
      kept.insert(kept.end(), run, 0.0f);
    run = 0;
    if (i < samples.size())
      kept.push_back(samples[i]);
  }
  return kept;
}

} // namespace orvo::sound
