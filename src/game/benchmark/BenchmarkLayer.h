#pragma once

#include "BenchmarkReport.h"
#include "framework/ILayer.h"

namespace orvo {

class GameLayer;

// Runs the benchmark on top of the game: first the floor (frames with the race not drawn), then
// the autopilot drives the laps asked for, every frame's times are kept, and the application quits.
class BenchmarkLayer : public ILayer {
public:
  // Frames timed with the race not drawn.
  static constexpr size_t kFloorFrames = 200;
  // The passes are timed in one frame of this many; the others run as a player's do.
  static constexpr uint32_t kPassTimingInterval = 16;
  // A lap that takes longer than this on the game's clock is given up: the car is stuck.
  static constexpr float kLongestLapSeconds = 300.0f;

  void start(GameLayer& game, int laps);

  void onEvent(const SDL_Event& event) override;
  void onUpdate(float deltaSeconds) override;
  void onRender(FrameContext& frame) override;
  void onImGui() override;

  // Complete once the application has quit.
  BenchmarkReport takeReport();

private:
  void recordLastFrame();
  void startRace();
  void followLaps(float deltaSeconds);

  GameLayer* game = nullptr;
  BenchmarkReport report;
  BenchmarkPhase phase = BenchmarkPhase::Floor;
  bool framesRecorded = false;
  size_t floorFrames = 0;
  float raceSeconds = 0.0f;
  int linePasses = 0;
  // Whether the lap under way was timed and clean at the end of the last frame.
  bool lapRunningClean = false;
};

} // namespace orvo
