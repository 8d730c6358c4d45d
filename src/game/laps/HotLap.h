#pragma once

#include "LapProgress.h"
#include "LapSectors.h"
#include "LapTimer.h"
#include "LapTrace.h"
#include "game/level/Circuit.h"

#include <spdlog/logger.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orvo {

// Why a lap was lost: where the car left the asphalt on the excursion that cost the lap, and how
// long it has been off the asphalt in that lap, final once the car is back on the track.
struct LapLoss {
  std::optional<int> corner;
  float lapDistance = 0.0f;
  float offTrackSeconds = 0.0f;
  bool carBack = false;
};

// Where the timing line crosses the circuit, in metres from the circuit's start: laps are measured
// from there.
float timingLineDistance(const level::Circuit& circuit);

// "turn 3, 812 m into the lap" or "812 m into the lap" where no corner is near.
std::string lapLossPlace(const LapLoss& loss);

// One sector of the lap panel: its time and the difference to the reference lap's, from this lap
// or, where this lap has not got that far yet, from the last one.
struct SectorReadout {
  std::optional<float> time;
  std::optional<float> delta;
  bool fromLastLap = false;
};

// What time-trial drivers measure themselves by, on top of the lap clock: how far along the lap
// the car is, the reference lap (the fastest traced lap, kept as a ghost file beside the record
// when it set the record), the live delta and sector times against it, the ghost's pose at the
// same lap time, and where and why a lap was lost. Runs one step after the lap timer's.
class HotLap {
public:
  // Off the asphalt this close to a corner, the corner is named as the place a lap was lost.
  static constexpr float kCornerReach = 40.0f;

  HotLap(const level::Circuit& circuit, LapTimer& laps, std::shared_ptr<spdlog::logger> logger,
         std::filesystem::path ghostFile);

  // The trace of the record lap, if its file is there and sound; otherwise none, with a warning.
  // A file that is there but cannot be read is left alone for the rest of the run.
  void loadGhost();
  void update(bool onTrack, const Pose& car, float deltaSeconds);
  // The car is back on the grid and the lap waits for the line.
  void carReset(const Pose& car);
  // The record is gone, so is its ghost: the file is deleted (unless it is left alone) and no lap
  // is the reference.
  void forgetRecord();

  const LapTrace* getReference() const { return reference ? &*reference : nullptr; }
  // Whether the lap being driven started at the line and is still timed and valid.
  bool isLapTraced() const { return lapOpen; }
  // Metres along the centre line from where the lap started at the line.
  float getLapDistance() const;
  // The lap time minus the reference's at the same distance: negative when ahead.
  std::optional<float> getLiveDelta() const;
  // Where the reference lap's car was at the same time into its lap, while it is still on its lap.
  std::optional<Pose> getGhostPose() const;
  std::array<SectorReadout, kSectorCount> getSectors() const;
  const std::optional<LapLoss>& getLapLoss() const { return lapLoss; }
  const LapProgress& getProgress() const { return progress; }
  const std::filesystem::path& getGhostPath() const { return ghostPath; }
  // Laps of this run that set the record and wrote their ghost (all but those whose record or ghost
  // file is left alone), for what else belongs to the record on disk.
  int getRecordsSet() const { return recordsSet; }
  // The sum of the fastest time of each sector over the run's laps and the record's.
  std::optional<float> getTheoreticalBest() const;

private:
  void startLap(const Pose& car);
  void finishLap(const Pose& car);
  void setReference(LapTrace trace);
  void followTrackLimits(bool onTrack, float deltaSeconds);
  void settleLapLoss();
  std::array<SectorReadout, kSectorCount> compareSectors(const SectorClock& clock) const;

  const level::Circuit& circuit;
  LapTimer& laps;
  std::shared_ptr<spdlog::logger> logger;
  std::filesystem::path ghostPath;
  bool ghostFileLeftAlone = false;
  // Where the timing line is along the circuit, for distances into a lap that is not traced.
  float lineDistance = 0.0f;

  LapProgress progress;
  bool lapOpen = false;
  float lastStepSeconds = 0.0f;
  float lapOrigin = 0.0f;
  LapRecorder recorder;
  SectorClock sectors;
  std::array<SectorReadout, kSectorCount> lastLapSectors{};
  std::optional<LapTrace> reference;
  SectorTimes referenceSectors{};

  int recordsSet = 0;
  std::optional<SectorTimes> runBestSectors;
  std::optional<SectorTimes> recordSectors;

  int seenLinePasses = 0;
  int seenCompletedLaps = 0;
  float knownBest = LapTimer::kNoRecord;

  bool offTrack = false;
  bool wasValid = true;
  float lapOffTrackSeconds = 0.0f;
  LapLoss excursion;
  std::optional<LapLoss> lapLoss;
};

} // namespace orvo
