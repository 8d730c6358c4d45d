#pragma once

#include "ReplayRecorder.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace orvo {

class HotLap;
class LapTimer;

// The run's replays: every lap from the line to the line (timed or not, the autopilot's too), the
// last kKeptLaps of them, the lap being driven so far, and the record lap's replay, which is
// written beside its ghost and read back at the next start. A lap is about 0.6 MB (80 s at 60
// frames a second), so the kept laps stay within about 12 MB however long the run. A reset
// (R, quick restart) drops the lap in progress; recording starts again at the line.
class Replays {
public:
  static constexpr size_t kKeptLaps = 20;
  using Lap = std::shared_ptr<const ReplayLap>;
  // Keys for the laps a player picks besides the run's numbered ones (telemetry's keys alike).
  static constexpr int kThisLap = -1;
  static constexpr int kRecordLap = 0;
  static constexpr int kFastestLap = -2;
  static constexpr int kNoLap = -3;

  Replays(std::shared_ptr<spdlog::logger> logger, std::filesystem::path recordFile);

  // The record lap's replay, if its file is there and sound; otherwise none, with a warning
  // naming the file. A file that is there but cannot be read is left alone for the rest of the run.
  void loadRecord();
  // After every step of the race; the hot lap tells how far along the lap the car is and whether
  // the lap just finished set the record.
  void update(const RaceState& state, const LapTimer& laps, const HotLap& hotLap);
  // The record is gone, so is its replay: the file is deleted (unless it is left alone).
  void forgetRecord();

  // The kept laps, oldest first.
  std::span<const Lap> getLaps() const { return laps; }
  const Lap& getRecord() const { return record; }
  // The lap being driven so far, or none (before the first line, after a reset).
  const ReplayLap* getCurrentLap() const { return recording ? &recorder.getLap() : nullptr; }
  // The kept lap with this number (a telemetry lap's), the record's for 0, or none.
  Lap find(int number) const;
  // The lap a key names now (the lap being driven as it stands so far), or none.
  Lap choose(int key) const;
  // The fastest lap that counted, of those kept and the record's, or none.
  Lap fastest() const;
  // The newest complete lap, or none.
  Lap lastComplete() const { return laps.empty() ? nullptr : laps.back(); }
  const std::filesystem::path& getRecordPath() const { return recordPath; }
  // What the kept laps and the record take in memory.
  size_t memoryBytes() const;

private:
  void finishLap(const RaceState& atLine, float distance, const LapTimer& lapTimer, const HotLap& hotLap);

  std::shared_ptr<spdlog::logger> logger;
  std::filesystem::path recordPath;
  bool recordFileLeftAlone = false;
  ReplayRecorder recorder;
  bool recording = false;
  float origin = 0.0f;
  int seenLinePasses = 0;
  int seenCompletedLaps = 0;
  int seenRecords = 0;
  int seenResets = 0;
  std::vector<Lap> laps;
  Lap record;
};

} // namespace orvo
