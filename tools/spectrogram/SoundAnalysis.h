#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Measuring recorded or rendered sound: spectra, the fundamental of a tone, levels. Shared by the
// spectrogram tool and the sound tests.
namespace orvo::sound {

// Magnitudes of the Hann-windowed samples' spectrum, zero-padded to `size` (a power of two, at
// least samples.size()); bin i is i * sampleRate / size hertz.
std::vector<double> magnitudeSpectrum(std::span<const float> samples, size_t size);

// The fundamental frequency of a harmonic tone within [lowest, highest] hertz: the frequency
// whose first harmonics together stand out most (harmonic product spectrum), refined to the peak
// of the fundamental itself. None where the samples are silent.
std::optional<double> fundamental(std::span<const float> samples, double sampleRate, double lowest, double highest);

// The energy of the spectrum between two frequencies; comparable between buffers of one length.
double bandEnergy(std::span<const float> samples, double sampleRate, double from, double to);

double rms(std::span<const float> samples);

// The largest difference between neighbouring samples.
float largestStep(std::span<const float> samples);

// The samples with every run of at least `shortestGap` exact zeros taken out: what a device wrote
// while it waited for sound (before the start, or when the queue ran dry) removed, so that the rest
// lines up with the samples as they were made.
std::vector<float> withoutGaps(std::span<const float> samples, size_t shortestGap);

} // namespace orvo::sound
