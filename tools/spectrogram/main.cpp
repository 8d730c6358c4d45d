// Draws the spectrogram of a lap's sound, as the game wrote it through SDL's disk audio driver (raw
// 32-bit float frames at the synthesiser's rate; SDL opens playback devices with two channels at
// least, so two unless told otherwise), with the engine's firing frequency from the benchmark's
// frame log drawn over it, and says how closely the sound's pitch followed the engine speed.
//
//   orvo_spectrogram SOUND.raw FRAMES.csv OUT.png [CHANNELS]
#include "SoundAnalysis.h"
#include "game/car/Engine.h"
#include "game/sound/Dsp.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace sound = orvo::sound;

constexpr double kRate = orvo::dsp::kSampleRate;
constexpr int kWidth = 1600;
constexpr int kHeight = 480;
constexpr double kTopFrequency = 1500.0;
constexpr size_t kSpectrumWindow = 4096;
constexpr size_t kPitchWindow = 8192;
// Shorter silences are the sound's own; longer ones are the device waiting for it.
constexpr size_t kShortestGap = 64;
constexpr double kTolerance = 0.03;

// The firing frequency of the logged engine speed, worked out here rather than taken from the
// synthesiser it measures: eight cylinders, each firing once every second revolution, fire four
// times a revolution.
double firingHz(double rpm) {
  return rpm / 60.0 * 8.0 / 2.0;
}

struct RevMark {
  double sample;
  double rpm;
};

// The first channel of the interleaved frames.
std::optional<std::vector<float>> readSound(const std::string& path, size_t channels) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::nullopt;
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<float> interleaved(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), interleaved.size() * sizeof(float), reinterpret_cast<char*>(interleaved.data()));
  std::vector<float> samples;
  samples.reserve(interleaved.size() / channels);
  for (size_t i = 0; i + channels <= interleaved.size(); i += channels)
    samples.push_back(interleaved[i]);
  return samples;
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream stream(line);
  std::string cell;
  while (std::getline(stream, cell, ','))
    cells.push_back(cell);
  return cells;
}

// The engine speed against the sound's sample count, from the columns rpm and sound_sample.
std::optional<std::vector<RevMark>> readRevs(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line))
    return std::nullopt;
  const auto header = split(line);
  const auto rpmColumn = std::ranges::find(header, "rpm") - header.begin();
  const auto sampleColumn = std::ranges::find(header, "sound_sample") - header.begin();
  if (rpmColumn == std::ssize(header) || sampleColumn == std::ssize(header))
    return std::nullopt;
  std::vector<RevMark> marks;
  while (std::getline(file, line)) {
    const auto cells = split(line);
    if (std::ssize(cells) <= std::max(rpmColumn, sampleColumn))
      continue;
    const double sample = std::stod(cells[static_cast<size_t>(sampleColumn)]);
    if (sample > 0.0 && (marks.empty() || sample > marks.back().sample))
      marks.push_back({sample, std::stod(cells[static_cast<size_t>(rpmColumn)])});
  }
  return marks;
}

// The logged engine speed at a sample, between the marks around it.
double revsAt(const std::vector<RevMark>& marks, double sample) {
  const auto after = std::ranges::lower_bound(marks, sample, {}, &RevMark::sample);
  if (after == marks.begin())
    return marks.front().rpm;
  if (after == marks.end())
    return marks.back().rpm;
  const RevMark& before = *(after - 1);
  const double share = (sample - before.sample) / (after->sample - before.sample);
  return before.rpm + share * (after->rpm - before.rpm);
}

std::array<uint8_t, 3> heat(double level) {
  // Black through blue, purple and orange to pale yellow.
  constexpr std::array<std::array<double, 3>, 5> stops{
      {{0, 0, 0}, {20, 30, 110}, {140, 40, 140}, {240, 120, 40}, {255, 245, 170}}};
  const double position = std::clamp(level, 0.0, 1.0) * (stops.size() - 1);
  const auto index = std::min(static_cast<size_t>(position), stops.size() - 2);
  const double share = position - static_cast<double>(index);
  std::array<uint8_t, 3> colour{};
  for (size_t c = 0; c < 3; ++c)
    colour[c] = static_cast<uint8_t>(std::lerp(stops[index][c], stops[index + 1][c], share));
  return colour;
}

void drawSpectrogram(const std::vector<float>& samples, const std::vector<RevMark>& marks, const std::string& out) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3, 0);
  const size_t usable = samples.size() - kSpectrumWindow;
  const size_t fftSize = 2 * kSpectrumWindow;
  const double binHz = kRate / static_cast<double>(fftSize);
  std::vector<std::vector<double>> columns;
  double loudest = 1e-12;
  for (int x = 0; x < kWidth; ++x) {
    const size_t start = usable * static_cast<size_t>(x) / kWidth;
    columns.push_back(sound::magnitudeSpectrum(std::span(samples).subspan(start, kSpectrumWindow), fftSize));
    for (double magnitude : columns.back())
      loudest = std::max(loudest, magnitude);
  }
  const auto put = [&](int x, int y, std::array<uint8_t, 3> colour) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
      return;
    std::copy(colour.begin(), colour.end(), pixels.begin() + (static_cast<ptrdiff_t>(y) * kWidth + x) * 3);
  };
  for (int x = 0; x < kWidth; ++x) {
    for (int y = 0; y < kHeight; ++y) {
      const double frequency = kTopFrequency * (kHeight - 1 - y) / kHeight;
      const double magnitude = columns[x][static_cast<size_t>(frequency / binHz)];
      // 60 dB of range below the loudest bin; faint lines every 250 Hz.
      const double rowAbove = frequency + kTopFrequency / kHeight;
      const bool gridLine = static_cast<int>(frequency / 250.0) != static_cast<int>(rowAbove / 250.0);
      put(x, y,
          gridLine && x % 4 == 0 ? std::array<uint8_t, 3>{90, 90, 90}
                                 : heat(1.0 + 20.0 * std::log10(magnitude / loudest + 1e-12) / 60.0));
    }
  }
  // The firing frequency the logged engine speed gives, and its second harmonic, dotted in cyan.
  for (int x = 0; x < kWidth; x += 4) {
    const double sample = static_cast<double>(usable * static_cast<size_t>(x) / kWidth + kSpectrumWindow / 2);
    const double rpm = revsAt(marks, sample);
    if (rpm <= 0.0)
      continue;
    for (const double harmonic : {1.0, 2.0}) {
      const double frequency = harmonic * firingHz(rpm);
      const int y = kHeight - 1 - static_cast<int>(frequency / kTopFrequency * kHeight);
      for (int dx = 0; dx < 2; ++dx)
        for (int dy = -1; dy < 1; ++dy)
          put(x + dx, y + dy, {0, 255, 255});
    }
  }
  stbi_write_png(out.c_str(), kWidth, kHeight, 3, pixels.data(), kWidth * 3);
}

// How often the sound's pitch lies within kTolerance of the logged engine speed's firing
// frequency, over the windows where the engine speed held steady.
void comparePitch(const std::vector<float>& samples, const std::vector<RevMark>& marks) {
  const double lowest = firingHz(orvo::Engine::kIdleRpm) * 0.7;
  const double highest = firingHz(orvo::Engine::kLimiterRpm) * 1.3;
  int steady = 0;
  int matching = 0;
  for (size_t start = 0; start + kPitchWindow <= samples.size(); start += kPitchWindow / 2) {
    const double first = revsAt(marks, static_cast<double>(start));
    const double middle = revsAt(marks, static_cast<double>(start + kPitchWindow / 2));
    const double last = revsAt(marks, static_cast<double>(start + kPitchWindow));
    if (middle <= 0.0 || std::abs(first - last) > 0.02 * middle)
      continue;
    ++steady;
    const auto pitch = sound::fundamental(std::span(samples).subspan(start, kPitchWindow), kRate, lowest, highest);
    const double expected = firingHz(middle);
    if (pitch && std::abs(*pitch / expected - 1.0) <= kTolerance)
      ++matching;
  }
  fmt::print("{:.1f} s of sound, {} s of it logged\n", static_cast<double>(samples.size()) / kRate,
             marks.empty() ? 0.0 : marks.back().sample / kRate);
  fmt::print("Pitch within {:.0f} % of the logged revs in {} of {} steady windows ({:.1f} %)\n", kTolerance * 100.0,
             matching, steady, steady > 0 ? 100.0 * matching / steady : 0.0);
}

} // namespace

int main(int argc, char** argv) {
  const int channels = argc == 5 ? std::atoi(argv[4]) : 2;
  if ((argc != 4 && argc != 5) || channels < 1) {
    fmt::print(stderr, "usage: orvo_spectrogram SOUND.raw FRAMES.csv OUT.png [CHANNELS]\n");
    return 2;
  }
  const auto recorded = readSound(argv[1], static_cast<size_t>(channels));
  if (!recorded) {
    fmt::print(stderr, "orvo_spectrogram: cannot read {}\n", argv[1]);
    return 1;
  }
  const auto marks = readRevs(argv[2]);
  if (!marks || marks->empty()) {
    fmt::print(stderr, "orvo_spectrogram: {} has no rpm and sound_sample columns with values\n", argv[2]);
    return 1;
  }
  const std::vector<float> samples = sound::withoutGaps(*recorded, kShortestGap);
  if (samples.size() < kPitchWindow) {
    fmt::print(stderr, "orvo_spectrogram: {} holds too little sound\n", argv[1]);
    return 1;
  }
  fmt::print("{} samples recorded, {} after the device's gaps are taken out\n", recorded->size(), samples.size());
  comparePitch(samples, *marks);
  drawSpectrogram(samples, *marks, argv[3]);
  return 0;
}
