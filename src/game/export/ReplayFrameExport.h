#pragma once

#include "framework/ILayer.h"
#include "framework/rhi/Buffer.h"

#include <spdlog/logger.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace orvo {

class GameLayer;

// Writes the replay open in the game as a numbered series of PNG pictures ("frame_00001.png" ...)
// at a fixed rate of replay time, whatever time each frame takes to draw: every frame seeks the
// replay to its own moment, the race's picture (without the overlay) is copied from the window
// and written once the GPU has drawn it. Quits the game after the lap's last moment.
class ReplayFrameExport : public ILayer {
public:
  ReplayFrameExport(GameLayer& game, std::filesystem::path folder, int framesPerSecond,
                    std::shared_ptr<spdlog::logger> logger);
  ~ReplayFrameExport() override;

  void onEvent(const SDL_Event&) override {}
  void onUpdate(float deltaSeconds) override;
  void onRender(FrameContext& frame) override;
  void onImGui() override {}

  // Pictures written so far, and whether every one was.
  int getWritten() const { return written; }
  bool succeeded() const { return !failed && finished; }

private:
  float momentOf(int picture) const { return static_cast<float>(picture) / static_cast<float>(framesPerSecond); }
  void grab(FrameContext& frame);
  // The picture copied in the last frame, which the GPU has finished by now.
  void writePending();

  GameLayer& game;
  std::filesystem::path folder;
  int framesPerSecond;
  std::shared_ptr<spdlog::logger> logger;
  int next = 0;
  int written = 0;
  bool pending = false;
  bool failed = false;
  bool finished = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::shared_ptr<rhi::Buffer> buffer;
};

} // namespace orvo
