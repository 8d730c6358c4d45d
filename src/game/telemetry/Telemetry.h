#pragma once

#include "TelemetryLap.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace orvo {

struct CarState;
class HotLap;
class LapTimer;

// The car's channels now; where it is along the lap and when are filled in by the telemetry.
TelemetrySample carSample(const CarState& car);

// The run's telemetry: every lap timed from the line to the line and still valid there is kept,
// the last kKeptLaps of them, with the reference lap (the fastest one, the record's read from its
// file included) and the lap being driven. Memory stays bounded however long the run: about
// 50 kB a lap of 80 s. The record lap's telemetry is written beside its ghost. Runs one step after
// the hot lap's and follows its laps: a lap it stops tracing is dropped here too.
class Telemetry {
public:
  static constexpr size_t kKeptLaps = 20;
  using Lap = std::shared_ptr<const TelemetryLap>;

  Telemetry(std::shared_ptr<spdlog::logger> logger, std::filesystem::path recordFile);

  // The record lap's telemetry, if its file is there and sound; otherwise none, with a warning.
  // A file that is there but cannot be read is left alone for the rest of the run.
  void loadRecord();
  void update(const LapTimer& laps, const HotLap& hotLap, const TelemetrySample& car);
  // The record is gone, so is its telemetry: the file is deleted (unless it is left alone) and no
  // lap is the reference.
  void forgetRecord();

  // The kept laps, oldest first.
  std::span<const Lap> getLaps() const { return laps; }
  const Lap& getReference() const { return reference; }
  // The lap being driven so far, or none between laps.
  const TelemetryLap* getCurrentLap() const { return recording ? &recorder.getLap() : nullptr; }
  const std::filesystem::path& getRecordPath() const { return recordPath; }

private:
  void finishLap(const HotLap& hotLap, TelemetrySample atLine);

  std::shared_ptr<spdlog::logger> logger;
  std::filesystem::path recordPath;
  bool recordFileLeftAlone = false;
  TelemetryRecorder recorder;
  bool recording = false;
  float origin = 0.0f;
  int seenLinePasses = 0;
  int seenCompletedLaps = 0;
  int seenRecords = 0;
  std::vector<Lap> laps;
  Lap reference;
};

} // namespace orvo
