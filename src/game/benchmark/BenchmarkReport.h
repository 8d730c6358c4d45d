#pragma once

#include "framework/StartupPhases.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace orvo {

enum class BenchmarkPhase { Floor, Race };

// One frame's times in milliseconds; gpu holds one entry per pass, negative where it did not run.
struct FrameSample {
  BenchmarkPhase phase = BenchmarkPhase::Race;
  double frame = 0.0;
  double update = 0.0;
  double record = 0.0;
  std::vector<double> gpu;
  // The engine speed the sound was heading for at the end of the frame, and how many samples of
  // sound had been made by then: the sound's own timeline.
  float rpm = 0.0f;
  uint64_t soundSample = 0;
  // The share of the window's width and height the 3-D picture was drawn at.
  double renderScale = 1.0;
  // The GPU time of the whole frame; negative where it was not measured.
  double gpuFrame = -1.0;
  // Whether the frame's passes were timed (each pass's end stamp then waits for it).
  bool passesTimed = false;
  // Barriers and stamps past the top of the pipe: each makes the CPU renderer wait for all before it.
  uint32_t drains = 0;
};

// What the race's sound cost: time spent synthesising for the seconds of sound made.
struct SoundCost {
  bool device = false;
  double synthesisSeconds = 0.0;
  double soundSeconds = 0.0;
};

struct LapResult {
  bool valid = false;
  // The lap's time; 0 for a lap that was invalidated.
  float seconds = 0.0f;
  double residentMebibytes = 0.0;
};

// Everything a benchmark run measured.
struct BenchmarkReport {
  std::string device;
  uint32_t width = 0;
  uint32_t height = 0;
  int lapsAsked = 1;
  // The graphics setting drawn with.
  std::string quality;
  std::vector<StartupPhases::Phase> startup;
  // The passes were timed in one frame of this many (0: never).
  uint32_t passTimingInterval = 0;
  std::vector<std::string> passNames;
  std::vector<FrameSample> frames;
  std::vector<LapResult> laps;
  double peakResidentMebibytes = 0.0;
  SoundCost sound;

  // Every lap asked for was driven, and driven cleanly.
  bool succeeded() const;
};

// The report as the benchmark prints it.
std::string formatReport(const BenchmarkReport& report);

// Every frame as a CSV row: index, phase, frame, update, recording, each pass's GPU time, then the
// engine speed, the sound's sample count, the render scale, the whole frame's GPU time, whether
// the passes were timed and the drains.
std::expected<void, std::string> writeFrameTimes(const BenchmarkReport& report, const std::filesystem::path& path);

} // namespace orvo
