/*
 * Cuts the stream of race steps into laps and keeps the finished ones for lookup. Each step goes
 * through update, which compares the race's counters with those it saw before: a new line pass
 * finishes the lap being recorded and starts the next, while other steps extend it. Finished laps
 * are held through shared pointers to const, so a caller's lap stays valid after it leaves the
 * list, and the record may be the same object as a kept lap.
 */
#include "Replays.h"

#include "ReplayFile.h"
#include "game/laps/CompanionFile.h"
#include "game/laps/HotLap.h"
#include "game/laps/LapTimer.h"

namespace orvo {

Replays::Replays(std::shared_ptr<spdlog::logger> log, std::filesystem::path recordFile)
    : logger(std::move(log)), recordPath(std::move(recordFile)) {
  laps.reserve(kKeptLaps);
}

void Replays::loadRecord() {
  std::optional<ReplayLap> lap = readCompanionFile(recordPath, "replay", *logger, recordFileLeftAlone,
                                                   [](const std::string& bytes) { return parseReplayFile(bytes); });
  if (!lap)
    return;
  record = std::make_shared<const ReplayLap>(std::move(*lap));
  logger->info("Loaded the replay of a {:.3f} s lap", record->duration);
}

void Replays::update(const RaceState& state, const LapTimer& lapTimer, const HotLap& hotLap) {
  const float driven = hotLap.getProgress().driven();
  // Resets are handled before line passes, so a step that has both starts a new lap without
  // finishing the one the reset cut short.
  if (state.resets != seenResets) {
    seenResets = state.resets;
    recording = false;
  }
  if (state.lap.linePasses != seenLinePasses) {
    seenLinePasses = state.lap.linePasses;
    if (recording)
      finishLap(state, driven - origin, lapTimer, hotLap);
    // Moves only after finishLap has used the old value. With 5000 m driven at the line and 5120 m
    // now, the recorder gets 120 m.
    origin = driven;
    recorder.start(seenLinePasses, !lapTimer.isKeepingRecords(), state);
    recording = true;
  } else if (recording && !recorder.record(state, driven - origin)) {
    logger->info("The replay of lap {} stops: a lap this long is not kept", seenLinePasses);
    recording = false;
  }
  // Taken last, so finishLap still compares against the count from the step before.
  seenCompletedLaps = lapTimer.getCompletedLaps();
}

void Replays::finishLap(const RaceState& atLine, float distance, const LapTimer& lapTimer, const HotLap& hotLap) {
  const bool counted = lapTimer.getCompletedLaps() != seenCompletedLaps;
  auto lap = std::make_shared<const ReplayLap>(
      recorder.finish(atLine, distance, counted ? std::optional(lapTimer.getLastLapTime()) : std::nullopt));
  const bool setTheRecord = hotLap.getRecordsSet() != seenRecords;
  seenRecords = hotLap.getRecordsSet();
  if (setTheRecord) {
    record = lap;
    // A file that cannot be read may belong to a faster lap: it is never written over.
    if (!recordFileLeftAlone)
      if (auto written = writeReplayFile(recordPath, *lap); !written)
        logger->warn("The replay of the record lap could not be saved to {} ({}): the file keeps what it held",
                     recordPath.string(), written.error());
  }
  if (laps.size() == kKeptLaps)
    laps.erase(laps.begin());
  laps.push_back(std::move(lap));
}

void Replays::forgetRecord() {
  record.reset();
  // Like the record: anything but the file being absent already is an error worth stopping for.
  if (!recordFileLeftAlone)
    std::filesystem::remove(recordPath);
}

Replays::Lap Replays::find(int number) const {
  if (number == 0)
    return record;
  for (const Lap& lap : laps)
    if (lap->number == number)
      return lap;
  return nullptr;
}

Replays::Lap Replays::choose(int key) const {
  switch (key) {
  case kThisLap:
    // A copy, so the caller's lap stays as it is while the recorder goes on adding frames.
    return recording ? std::make_shared<const ReplayLap>(recorder.getLap()) : nullptr;
  case kFastestLap:
    return fastest();
  case kNoLap:
    return nullptr;
  default:
    return find(key);
  }
}

// Laps without a time are passed over. The comparison is strict, so on equal times the record
// wins, then the older lap.
Replays::Lap Replays::fastest() const {
  Lap best = record && record->lapTime ? record : nullptr;
  for (const Lap& lap : laps)
    if (lap->lapTime && (!best || *lap->lapTime < *best->lapTime))
      best = lap;
  return best;
}

size_t Replays::memoryBytes() const {
  size_t bytes = record ? record->memoryBytes() : 0;
  for (const Lap& lap : laps)
    bytes += lap->memoryBytes();
  return bytes + recorder.getLap().memoryBytes();
}

} // namespace orvo
