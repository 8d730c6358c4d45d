#pragma once

#include <glm/gtc/quaternion.hpp>
#include <spdlog/logger.h>

#include <cfloat>
#include <filesystem>
#include <functional>
#include <memory>

namespace orvo {

// Lap timing between passes of the start/finish line, track limits, and the all-time best lap kept
// in a text file. Owned by the game layer, which feeds it one step per frame after the physics step.
class LapTimer {
public:
  // Off-track time a lap may collect before it is invalidated (cumulative over the lap).
  static constexpr float kTrackLimitsAllowance = 0.1f;
  static constexpr float kInvalidBannerSeconds = 0.1f;
  static constexpr float kFinishBannerSeconds = 1.0f;
  // Cosine of 60°: the car must head within 60° of -Z to cross the line the right way.
  static constexpr float kRightWayCosine = 0.5f;
  // No record is kept below zero or above a day; such a file is treated as damaged.
  static constexpr float kLongestPlausibleLap = 86400.0f;
  static constexpr float kNoRecord = FLT_MAX;

  // The record file in the working folder, unless the race is told another.
  static constexpr const char* kRecordFile = "highscore.txt";

  explicit LapTimer(std::shared_ptr<spdlog::logger> gameLog, std::filesystem::path recordFile = kRecordFile);

  // One step: onTrack is whether the car touched the track in this step's contact scan,
  // insideFinishLine whether the finish line overlaps the car or a smashed board now.
  void update(bool onTrack, bool insideFinishLine, const glm::quat& carRotation, float deltaSeconds);

  // How far the car came along the circuit in the step just run (metres, negative going back).
  void carProgressed(float metres);

  // T: starts the clock, or stops it. A clock started by hand times a lap, at the line or at a stop
  // by hand, and can set the record, only once the car has come a lap's length along the circuit
  // since it started; a stop short of that only stops the clock.
  void toggleTimer();
  // R: back to waiting for the line; the last lap, the record and the banners stay.
  void resetLap();
  // "RESET RECORD": forgets the best lap and deletes the file.
  void resetBestLap();

  // Called after "RESET RECORD" has forgotten the best lap, for whatever belongs to the record.
  void setRecordResetListener(std::function<void()> listener) { onRecordReset = std::move(listener); }

  // Laps driven by the autopilot are timed but never become the record. Keeping them again (the
  // player takes the wheel) leaves the lap in progress untimed: the autopilot drove it from the
  // line, so only the next lap from the line is the player's.
  void keepRecords(bool keep);
  bool isKeepingRecords() const { return recordsKept; }
  // Whether the car is on a lap the autopilot started, untimed until the line.
  bool isLapUntimed() const { return lapUntimed; }

  // A missing file means no record. A file that is there but cannot be read is reported and left
  // alone for the rest of the run: records set meanwhile are shown, never written over it.
  void loadHighscore();
  // Writes the best lap, if there is one not written yet; the old file is replaced whole or not at
  // all, and a failure warns, naming the file and the reason.
  void saveHighscore();
  // Whether the record file could not be read and so is never written or deleted in this run.
  bool isRecordFileLeftAlone() const { return recordFileLeftAlone; }

  bool isLapTimerRunning() const { return lapTimerRunning; }
  float getLapTime() const { return lapTime; }
  float getLastLapTime() const { return lastLapTime; }
  float getBestLapTime() const { return bestLapTime; }
  bool hasBestLap() const { return bestLapTime < kNoRecord; }
  bool isLapValid() const { return lapValid; }
  bool isOffTrack() const { return offTrack; }
  float getOffTrackTime() const { return offTrackTime; }
  float getFinishBannerTime() const { return finishBannerTime; }
  float getInvalidBannerTime() const { return invalidBannerTime; }
  bool getWasOnFinishLine() const { return wasOnFinishLine; }
  // Entries into the finish line the right way since the start.
  int getLinePasses() const { return linePasses; }
  // Valid laps finished at the line since the start; each one set the last lap time.
  int getCompletedLaps() const { return completedLaps; }
  const std::filesystem::path& getHighscorePath() const { return highscorePath; }
  // Metres the car has come along the circuit since the clock last started.
  float getClockDistance() const { return clockDistance; }
  float getLapLength() const { return lapLength; }

private:
  void startLap();
  // Whether the clock has run for a lap's length; logs why not when it has not.
  bool coveredALap() const;

  std::shared_ptr<spdlog::logger> logger;
  std::filesystem::path highscorePath;
  float lapLength;

  bool lapTimerRunning = false;
  float lapTime = 0.0f;
  float clockDistance = 0.0f;
  bool clockStartedByHand = false;
  // 0 until a valid lap has been completed.
  float lastLapTime = 0.0f;
  float bestLapTime = kNoRecord;
  // The best lap the record file holds, or was last asked to hold by a save that failed.
  float savedBestLapTime = kNoRecord;
  bool lapValid = true;
  bool offTrack = false;
  // Collected since the lap started; returning to the track does not clear it.
  float offTrackTime = 0.0f;
  float finishBannerTime = 0.0f;
  float invalidBannerTime = 0.0f;
  // Whether something was inside the finish line in the previous step, so only entries count.
  bool wasOnFinishLine = false;
  int linePasses = 0;
  int completedLaps = 0;
  bool recordsKept = true;
  bool lapUntimed = false;
  bool recordFileLeftAlone = false;
  std::function<void()> onRecordReset;
};

} // namespace orvo
