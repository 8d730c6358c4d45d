#pragma once

#include "Race.h"
#include "RaceLoop.h"
#include "game/car/Autopilot.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>

namespace orvo {

// A run of the game: the race at its fixed step, who drives it (the player or the autopilot), and
// the records read at the start and written at the end (the record lap, and the run's laps as CSV
// and its last lap's replay when asked for).
class RaceSession {
public:
  // Reads the record, the ghost and the telemetry beside recordFile.
  RaceSession(const RaceCollisionMeshes& meshes, std::shared_ptr<spdlog::logger> logger,
              std::filesystem::path recordFile = LapTimer::kRecordFile);
  // Saves the record and writes the CSV and the replay, if asked for.
  ~RaceSession();
  RaceSession(const RaceSession&) = delete;
  RaceSession& operator=(const RaceSession&) = delete;

  // Runs the steps the frame's real time pays for.
  void advance(float frameSeconds) { loop.advance(frameSeconds); }

  // The autopilot takes the car; with handOverOnInput the player's first driving input takes it
  // back. Its laps are timed but never become the record.
  void engageAutopilot(bool handOverOnInput);
  bool isAutopilotDriving() const { return autopilot != nullptr; }
  // True while the autopilot drives and waits for the player's first driving input.
  bool isWaitingForPlayer() const { return autopilot != nullptr && autopilotHandsOver; }
  // An event from the player: one that drives (a pedal, the wheel or a gear, as the player's
  // controls bind them) takes the car from an autopilot that hands over; pausing, the views and
  // the other commands leave the autopilot driving.
  void onPlayerInput(const SDL_Event& event);
  // The window stopped hearing the keyboard and the controllers, so the releases of what the
  // player holds will never come: the player's controls are let go (the autopilot keeps its own).
  // Returns whether anyone is at the keys, whose race should wait for them; an autopilot that
  // hands over to nobody (the benchmark) drives on.
  bool onInputLost();

  // Where the run's laps are written as CSV when the session ends; empty for nowhere.
  void setTelemetryOut(std::filesystem::path file) { telemetryOut = std::move(file); }
  const std::filesystem::path& getTelemetryOut() const { return telemetryOut; }
  // Where the replay of the run's last complete lap is written when the session ends; empty for nowhere.
  void setReplayOut(std::filesystem::path file) { replayOut = std::move(file); }

  Race& getRace() { return race; }
  const Race& getRace() const { return race; }
  const RaceState& getState() const { return race.getState(); }
  // Per-step followers register here.
  RaceLoop& getLoop() { return loop; }

private:
  void handOverToPlayer();
  void writeTelemetryOut() const;
  void writeReplayOut() const;

  std::shared_ptr<spdlog::logger> logger;
  Race race;
  RaceLoop loop{race};
  std::unique_ptr<Autopilot> autopilot;
  bool autopilotHandsOver = false;
  std::filesystem::path telemetryOut;
  std::filesystem::path replayOut;
};

} // namespace orvo
