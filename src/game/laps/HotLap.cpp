/*
 * Follows the car through its laps by watching the lap timer from outside. Each update moves the
 * progress along the centre line, looks for a line pass that ends and starts laps, and feeds the
 * recorder and the sector clock while a lap is open. The timer must be stepped first, because
 * events are found by comparing its counters, validity and best time with those seen on the
 * previous update. A finished lap faster than the reference replaces it, and the delta, ghost pose
 * and sector differences are read from that reference.
 */
#include "HotLap.h"

#include "CompanionFile.h"
#include "GhostFile.h"
#include "game/level/LevelData.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

namespace orvo {

namespace {

glm::vec2 planar(const glm::vec3& position) {
  return {position.x, position.z};
}

} // namespace

float timingLineDistance(const level::Circuit& circuit) {
  return circuit.nearest(planar(level::kFinishLineCentre)).point.distance;
}

std::string lapLossPlace(const LapLoss& loss) {
  if (loss.corner)
    return fmt::format("turn {}, {:.0f} m into the lap", *loss.corner, loss.lapDistance);
  return fmt::format("{:.0f} m into the lap", loss.lapDistance);
}

HotLap::HotLap(const level::Circuit& track, LapTimer& lapTimer, std::shared_ptr<spdlog::logger> log,
               std::filesystem::path ghostFile)
    : circuit(track), laps(lapTimer), logger(std::move(log)), ghostPath(std::move(ghostFile)),
      lineDistance(timingLineDistance(track)), progress(track), sectors(track.length()) {}

void HotLap::loadGhost() {
  std::optional<LapTrace> trace = readCompanionFile(ghostPath, "ghost", *logger, ghostFileLeftAlone,
                                                    [](const std::string& text) { return parseGhostFile(text); });
  if (!trace)
    return;
  setReference(std::move(*trace));
  // setReference has just filled referenceSectors, so this must follow it. The copy keeps the
  // loaded lap's sectors when a faster lap later becomes the reference.
  recordSectors = referenceSectors;
  logger->info("Loaded the ghost of a {:.3f} s lap", reference->lapTime);
}

void HotLap::setReference(LapTrace trace) {
  reference = std::move(trace);
  referenceSectors = sectorTimes(*reference, circuit.length());
}

float HotLap::getLapDistance() const {
  if (lapOpen)
    return progress.driven() - lapOrigin;
  // On a 1000 m circuit with the line at 900 m, a car at 100 m gives -800, which the next line
  // turns into 200 m past the line.
  const float distance = std::fmod(progress.alongCircuit() - lineDistance, circuit.length());
  return distance < 0.0f ? distance + circuit.length() : distance;
}

void HotLap::update(bool onTrack, const Pose& car, float deltaSeconds) {
  lastStepSeconds = deltaSeconds;
  progress.update(planar(car.position));
  if (laps.getLinePasses() != seenLinePasses) {
    seenLinePasses = laps.getLinePasses();
    // A pass that completed no lap only starts a new one. Finishing must come before startLap,
    // which moves lapOrigin and restarts the recorder and the sector clock.
    if (lapOpen && laps.getCompletedLaps() != seenCompletedLaps)
      finishLap(car);
    startLap(car);
  } else if (lapOpen && (!laps.isLapTimerRunning() || !laps.isLapValid())) {
    // Stopped by hand or invalidated: nothing of this lap can be compared any more.
    lapOpen = false;
  }
  seenCompletedLaps = laps.getCompletedLaps();

  if (lapOpen) {
    const float distance = getLapDistance();
    recorder.record(laps.getLapTime(), distance, car);
    sectors.update(laps.getLapTime(), distance);
  }
  followTrackLimits(onTrack, deltaSeconds);
  // Taken last, so that finishLap above still sees the best time from before this step.
  knownBest = laps.getBestLapTime();
}

void HotLap::startLap(const Pose& car) {
  // Reports a loss whose car is still off the track before its data is cleared.
  settleLapLoss();
  lapLoss.reset();
  lapOffTrackSeconds = 0.0f;
  lapOpen = laps.isLapTimerRunning() && laps.isLapValid();
  lapOrigin = progress.driven();
  recorder.start(0.0f, car);
  sectors.start();
}

void HotLap::finishLap(const Pose& car) {
  // The timer has already set its running time back to zero for the new lap, so the finished time
  // comes from here.
  const float lapTime = laps.getLastLapTime();
  LapTrace trace = recorder.finish(lapTime, progress.driven() - lapOrigin, car);
  sectors.finish(lapTime);
  SectorTimes lapSectors{};
  for (size_t i = 0; i < lapSectors.size(); ++i)
    lapSectors[i] = sectors.getTimes()[i].value_or(0.0f);
  // Folding each lap into the best so far means that only one set of sector times is kept for the
  // run.
  std::vector<SectorTimes> driven{lapSectors};
  if (runBestSectors)
    driven.push_back(*runBestSectors);
  runBestSectors = bestSectors(driven);
  // Compared before the reference can change below; otherwise a new fastest lap would be measured
  // against itself.
  lastLapSectors = compareSectors(sectors);
  for (SectorReadout& sector : lastLapSectors)
    sector.fromLastLap = true;

  // The best must have dropped since the last step and be this lap's time. While the timer keeps
  // no records its best stays put, so no lap counts as one.
  const bool newRecord = laps.getBestLapTime() < knownBest && laps.getBestLapTime() == lapTime;
  // A ghost belongs to the record on disk: while that cannot be read, this lap may be slower than
  // it, and its trace must not replace the record's.
  const bool writable = !ghostFileLeftAlone && !laps.isRecordFileLeftAlone();
  recordsSet += newRecord && writable ? 1 : 0;
  if (newRecord && writable)
    if (auto written = writeGhostFile(ghostPath, trace); !written)
      logger->warn("The ghost of the record lap could not be saved to {} ({}): the file keeps what it held",
                   ghostPath.string(), written.error());
  // The trace is moved away here, so the file has to be written first. Without a reference, any
  // finished lap becomes it, record or not.
  if (!reference || lapTime < reference->lapTime)
    setReference(std::move(trace));
}

void HotLap::carReset(const Pose& car) {
  settleLapLoss();
  lapLoss.reset();
  lapOpen = false;
  lapOffTrackSeconds = 0.0f;
  offTrack = false;
  // Brings the remembered validity in line with the timer, so that the next update does not take
  // an earlier change for a newly lost lap.
  wasValid = laps.isLapValid();
  progress.reset(planar(car.position));
}

void HotLap::forgetRecord() {
  // referenceSectors keeps its old values, which are read only while there is a reference. The
  // run's own best sectors stay and still count towards the theoretical best.
  reference.reset();
  recordSectors.reset();
  knownBest = LapTimer::kNoRecord;
  // Like the record: anything but the file being absent already is an error worth stopping for.
  if (!ghostFileLeftAlone)
    std::filesystem::remove(ghostPath);
}

void HotLap::followTrackLimits(bool onTrack, float deltaSeconds) {
  if (!onTrack) {
    // The place is noted only on the first step off the track, because the timer invalidates the
    // lap later, when the car may be well past it.
    if (!offTrack)
      excursion = LapLoss{.corner = circuit.cornerNear(progress.alongCircuit(), kCornerReach)
                                        .transform([](const level::Corner& corner) { return corner.number; }),
                          .lapDistance = getLapDistance()};
    // Adds up over the whole lap: excursions of 1.0 s and 0.5 s count as 1.5 s.
    lapOffTrackSeconds += deltaSeconds;
  }
  if (wasValid && !laps.isLapValid())
    lapLoss = excursion;
  if (lapLoss && !lapLoss->carBack) {
    lapLoss->offTrackSeconds = lapOffTrackSeconds;
    if (onTrack)
      settleLapLoss();
  }
  offTrack = !onTrack;
  wasValid = laps.isLapValid();
}

// Reports a loss once. carBack marks it as settled, so it is also set when a reset or a new lap
// ends the matter with the car still off the track.
void HotLap::settleLapLoss() {
  if (!lapLoss || lapLoss->carBack)
    return;
  lapLoss->carBack = true;
  logger->warn("Lap lost at {}: {:.2f} s off the asphalt", lapLossPlace(*lapLoss), lapLoss->offTrackSeconds);
}

std::optional<float> HotLap::getTheoreticalBest() const {
  std::vector<SectorTimes> bests;
  for (const auto& best : {runBestSectors, recordSectors})
    if (best)
      bests.push_back(*best);
  return theoreticalBest(bests);
}

std::optional<float> HotLap::getLiveDelta() const {
  const float distance = getLapDistance();
  if (!lapOpen || !reference || distance > reference->lapDistance())
    return std::nullopt;
  // Reaching 800 m after 30.2 s, where the reference took 30.5 s, gives -0.3.
  return laps.getLapTime() - reference->timeAt(distance);
}

std::optional<Pose> HotLap::getGhostPose() const {
  // The trace holds the car where each step found it. The car is drawn after this frame's update
  // has moved it on by one step, so the ghost is drawn one step on as well.
  const float time = laps.getLapTime() + lastStepSeconds;
  if (!lapOpen || !reference || time > reference->lapTime)
    return std::nullopt;
  return reference->poseAt(time);
}

std::array<SectorReadout, kSectorCount> HotLap::compareSectors(const SectorClock& clock) const {
  std::array<SectorReadout, kSectorCount> readouts{};
  for (size_t i = 0; i < readouts.size(); ++i) {
    readouts[i].time = clock.getTimes()[i];
    if (readouts[i].time && reference)
      readouts[i].delta = *readouts[i].time - referenceSectors[i];
  }
  return readouts;
}

std::array<SectorReadout, kSectorCount> HotLap::getSectors() const {
  std::array<SectorReadout, kSectorCount> readouts = lastLapSectors;
  if (!lapOpen)
    return readouts;
  const auto current = compareSectors(sectors);
  // With only the first sector finished in this lap, the other two still show the last lap's
  // times.
  for (size_t i = 0; i < readouts.size(); ++i)
    if (current[i].time)
      readouts[i] = current[i];
  return readouts;
}

} // namespace orvo
