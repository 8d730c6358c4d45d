#include "LapTimer.h"

#include "framework/AtomicFile.h"
#include "framework/SaveFile.h"
#include "game/level/Circuit.h"

#include <cmath>
#include <sstream>
#include <string>

namespace orvo {

LapTimer::LapTimer(std::shared_ptr<spdlog::logger> gameLog, std::filesystem::path recordFile)
    : logger(std::move(gameLog)), highscorePath(std::move(recordFile)), lapLength(level::Circuit::race().length()) {}

void LapTimer::carProgressed(float metres) {
  if (lapTimerRunning)
    clockDistance += metres;
}

void LapTimer::update(bool onTrack, bool insideFinishLine, const glm::quat& carRotation, float deltaSeconds) {
  if (lapTimerRunning)
    lapTime += deltaSeconds;

  offTrack = !onTrack;
  if (!onTrack) {
    offTrackTime += deltaSeconds;
    if (offTrackTime >= kTrackLimitsAllowance && lapValid) {
      lapValid = false;
      lapTimerRunning = false;
      lapTime = 0.0f;
      invalidBannerTime = kInvalidBannerSeconds;
      offTrackTime = 0.0f;
      logger->warn("Lap invalidated due to track limits.");
    }
  }

  if (finishBannerTime > 0.0f)
    finishBannerTime -= deltaSeconds;
  if (invalidBannerTime > 0.0f)
    invalidBannerTime -= deltaSeconds;

  if (insideFinishLine && !wasOnFinishLine) {
    const glm::vec3 nose = carRotation * glm::vec3(0.0f, 0.0f, -1.0f);
    if (-nose.z > kRightWayCosine) {
      // A pass after R (or a stop by hand) ends no lap: the banner would only repeat an old time.
      const bool lapBehind = lapTimerRunning || !lapValid;
      if (lapBehind || lastLapTime <= 0.0f)
        finishBannerTime = kFinishBannerSeconds;
      ++linePasses;
      if (lapValid && lapTimerRunning && (!clockStartedByHand || coveredALap())) {
        lastLapTime = lapTime;
        ++completedLaps;
        if (recordsKept && lapTime < bestLapTime) {
          bestLapTime = lapTime;
          saveHighscore();
        }
      }
      startLap();
    } else {
      logger->warn("Wrong Way!");
    }
  }
  wasOnFinishLine = insideFinishLine;
}

void LapTimer::keepRecords(bool keep) {
  if (keep && !recordsKept && lapTimerRunning) {
    lapTimerRunning = false;
    lapTime = 0.0f;
    lapUntimed = true;
    logger->info("The lap in progress is the autopilot's and stays untimed: the clock starts at the line");
  }
  recordsKept = keep;
}

void LapTimer::startLap() {
  lapUntimed = false;
  lapValid = true;
  offTrackTime = 0.0f;
  lapTimerRunning = true;
  lapTime = 0.0f;
  clockDistance = 0.0f;
  clockStartedByHand = false;
  logger->info("Timer started.");
}

bool LapTimer::coveredALap() const {
  if (clockDistance >= lapLength)
    return true;
  logger->info("Not kept as a lap: the car came {:.0f} m of the {:.0f} m lap since the clock started", clockDistance,
               lapLength);
  return false;
}

void LapTimer::toggleTimer() {
  if (!lapTimerRunning) {
    lapTimerRunning = true;
    lapUntimed = false;
    lapTime = 0.0f;
    clockDistance = 0.0f;
    clockStartedByHand = true;
    logger->info("Timer started.");
    return;
  }
  lapTimerRunning = false;
  logger->info("Timer stopped at {:.2f}s", lapTime);
  // A stray press, or a stop half-way round, times no lap and must not become the record.
  if (!coveredALap())
    return;
  if (recordsKept && lapTime < bestLapTime) {
    bestLapTime = lapTime;
    saveHighscore();
    logger->info("New all-time record!");
  }
}

void LapTimer::resetLap() {
  lapTimerRunning = false;
  lapUntimed = false;
  lapTime = 0.0f;
  lapValid = true;
  offTrackTime = 0.0f;
}

void LapTimer::resetBestLap() {
  bestLapTime = kNoRecord;
  savedBestLapTime = kNoRecord;
  // Throws on any failure other than the file being absent already.
  if (!recordFileLeftAlone)
    std::filesystem::remove(highscorePath);
  if (onRecordReset)
    onRecordReset();
}

void LapTimer::loadHighscore() {
  const auto text = readSaveFile(highscorePath);
  if (!text) {
    recordFileLeftAlone = true;
    logger->warn("The record in {} cannot be read ({}): records of this run are not written over it.",
                 highscorePath.string(), text.error());
    return;
  }
  // Absence is the normal first run.
  if (!*text)
    return;
  std::istringstream file(**text);
  float value = 0.0f;
  file >> value;
  if (!file) {
    // Extraction reports a number too large for a float as the largest float; anything else that
    // fails is not a number at all and, like an empty file, means no record.
    if (std::abs(value) == FLT_MAX)
      logger->warn("Ignoring the highscore in {}: the number is out of range.", highscorePath.string());
    return;
  }
  if (!std::isfinite(value) || value <= 0.0f || value > kLongestPlausibleLap) {
    logger->warn("Ignoring the highscore in {}: {} is not a plausible lap time.", highscorePath.string(), value);
    return;
  }
  bestLapTime = value;
  savedBestLapTime = value;
  logger->info("Loaded all-time highscore: {}", bestLapTime);
}

void LapTimer::saveHighscore() {
  // Each record is written once: saving it again at shut-down after a failure would only fail again.
  if (bestLapTime >= kNoRecord || recordFileLeftAlone || bestLapTime == savedBestLapTime)
    return;
  savedBestLapTime = bestLapTime;
  // The default float stream output: six significant digits, fixed or exponent, no newline.
  std::ostringstream text;
  text << bestLapTime;
  if (auto written = writeFileAtomically(highscorePath, text.str()); !written) {
    logger->warn("The record {} could not be saved to {} ({}): the file keeps what it held", bestLapTime,
                 highscorePath.string(), written.error());
    return;
  }
  logger->info("All-time highscore saved: {}", bestLapTime);
}

} // namespace orvo
