/*
 * Follows the lap timer and the hot lap step by step and turns their line passes into recorded
 * laps. Each update closes and restarts a lap at the line, drops one that is no longer traced, or
 * adds a sample to it. A finished lap may be written as the record, may become the reference, and
 * joins the kept laps. The pointers are shared, so the reference survives after it leaves that
 * list.
 */
#include "Telemetry.h"

#include "TelemetryFile.h"
#include "game/laps/CompanionFile.h"
#include "game/car/CarState.h"
#include "game/core/Speed.h"
#include "game/laps/HotLap.h"
#include "game/laps/LapTimer.h"

namespace orvo {

TelemetrySample carSample(const CarState& car) {
  return {.speedKmh = toKmh(car.speed),
          .rpm = car.engineRpm,
          .gear = car.gear,
          .throttle = car.controls.throttle,
          .brake = car.controls.brake,
          .steering = car.controls.steering};
}

Telemetry::Telemetry(std::shared_ptr<spdlog::logger> log, std::filesystem::path recordFile)
    : logger(std::move(log)), recordPath(std::move(recordFile)) {
  laps.reserve(kKeptLaps);
}

void Telemetry::loadRecord() {
  // The flag set here governs later saving and deleting, so loading belongs before the first
  // update. The loaded lap becomes the reference only and is not among the kept laps.
  std::optional<TelemetryLap> lap = readCompanionFile(recordPath, "telemetry", *logger, recordFileLeftAlone,
                                                      [](const std::string& text) { return parseTelemetryFile(text); });
  if (!lap)
    return;
  reference = std::make_shared<const TelemetryLap>(std::move(*lap));
  logger->info("Loaded the telemetry of a {:.3f} s lap", reference->lapTime);
}

void Telemetry::update(const LapTimer& lapTimer, const HotLap& hotLap, const TelemetrySample& car) {
  const float driven = hotLap.getProgress().driven();
  if (lapTimer.getLinePasses() != seenLinePasses) {
    seenLinePasses = lapTimer.getLinePasses();
    // A pass of the line finishes a lap only if the completed count moved as well. finishLap must
    // come before recorder.start, while the recorder still holds the old lap.
    if (recording && lapTimer.getCompletedLaps() != seenCompletedLaps) {
      TelemetrySample atLine = car;
      atLine.distance = driven - origin;
      atLine.time = lapTimer.getLastLapTime();
      finishLap(hotLap, atLine);
    }
    recording = hotLap.isLapTraced();
    origin = driven;
    if (recording)
      recorder.start(seenLinePasses, !lapTimer.isKeepingRecords(), car);
  } else if (recording && !hotLap.isLapTraced()) {
    recording = false;
  } else if (recording) {
    TelemetrySample now = car;
    // Driven distance keeps counting across laps: with origin at 5200 m, 5450 m driven is 250 m
    // into this lap.
    now.distance = driven - origin;
    now.time = lapTimer.getLapTime();
    recorder.record(now);
  }
  seenCompletedLaps = lapTimer.getCompletedLaps();
}

void Telemetry::finishLap(const HotLap& hotLap, TelemetrySample atLine) {
  auto lap = std::make_shared<const TelemetryLap>(recorder.finish(atLine));
  const bool setTheRecord = hotLap.getRecordsSet() != seenRecords;
  seenRecords = hotLap.getRecordsSet();
  // A file that cannot be read may belong to a faster lap: it is never written over.
  if (setTheRecord && !recordFileLeftAlone)
    if (auto written = writeTelemetryFile(recordPath, *lap); !written)
      logger->warn("The telemetry of the record lap could not be saved to {} ({}): the file keeps what it held",
                   recordPath.string(), written.error());
  // A tie keeps the earlier reference. After forgetRecord the next finished lap takes the place
  // whatever its time.
  if (!reference || lap->lapTime < reference->lapTime)
    reference = lap;
  if (laps.size() == kKeptLaps)
    laps.erase(laps.begin());
  laps.push_back(std::move(lap));
}

void Telemetry::forgetRecord() {
  reference.reset();
  // Like the record: anything but the file being absent already is an error worth stopping for.
  if (!recordFileLeftAlone)
    std::filesystem::remove(recordPath);
}

} // namespace orvo
