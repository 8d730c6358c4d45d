/*
 * Ties the race's records and its driver to the lifetime of one session. Construction loads the
 * records into the race; destruction saves the highscore and then writes the CSV and the replay,
 * if asked for, from laps the race still holds. In between, control of the car goes through the
 * loop's driver callback, which engaging the autopilot installs and the player's first driving
 * input can remove.
 */
#include "RaceSession.h"

#include "game/replay/ReplayFile.h"
#include "game/telemetry/TelemetryCsv.h"

namespace orvo {

RaceSession::RaceSession(const RaceCollisionMeshes& meshes, std::shared_ptr<spdlog::logger> log,
                         std::filesystem::path recordFile)
    : logger(std::move(log)), race(meshes, logger, std::move(recordFile)) {
  race.getLapTimer().loadHighscore();
  race.getHotLap().loadGhost();
  race.getTelemetry().loadRecord();
  race.getReplays().loadRecord();
}

RaceSession::~RaceSession() {
  race.getLapTimer().saveHighscore();
  writeTelemetryOut();
  writeReplayOut();
}

void RaceSession::writeReplayOut() const {
  if (replayOut.empty())
    return;
  const Replays::Lap lap = race.getReplays().lastComplete();
  if (!lap) {
    logger->warn("No lap was driven from the line to the line: no replay written to {}", replayOut.string());
    return;
  }
  // A failed write is only logged: this runs from the destructor, which has no caller to return an
  // error to.
  if (auto written = writeReplayFile(replayOut, *lap); !written)
    logger->error("The replay could not be written to {} ({})", replayOut.string(), written.error());
  else
    logger->info("Replay of lap {} written to {}", lap->number, replayOut.string());
}

void RaceSession::writeTelemetryOut() const {
  if (telemetryOut.empty())
    return;
  if (auto written = writeTelemetryCsv(telemetryOut, race.getTelemetry().getLaps()); !written)
    logger->error("{}", written.error());
  else
    logger->info("Telemetry of {}", lapsWrittenText(race.getTelemetry().getLaps().size(), telemetryOut));
}

void RaceSession::engageAutopilot(bool handOverOnInput) {
  autopilot = std::make_unique<Autopilot>(race.getCar(), level::Circuit::race());
  // The callback holds a bare pointer, so it must not run once this autopilot is destroyed.
  loop.setDriver([pilot = autopilot.get()](float stepSeconds) { pilot->drive(stepSeconds); });
  autopilotHandsOver = handOverOnInput;
  race.getLapTimer().keepRecords(false);
  logger->info("The autopilot is driving{}", handOverOnInput ? ": a driving key takes the wheel" : "");
}

void RaceSession::onPlayerInput(const SDL_Event& event) {
  if (isWaitingForPlayer() && race.getCar().getInput().isDriving(event))
    handOverToPlayer();
}

bool RaceSession::onInputLost() {
  if (!isAutopilotDriving())
    race.getCar().releaseControls();
  return !isAutopilotDriving() || autopilotHandsOver;
}

void RaceSession::handOverToPlayer() {
  race.getCar().handOver();
  // Clear the callback before destroying the autopilot it points to; the other order would leave
  // the loop with a dangling pointer.
  loop.setDriver(nullptr);
  autopilot.reset();
  race.getLapTimer().keepRecords(true);
  logger->info("The car is yours");
}

} // namespace orvo
