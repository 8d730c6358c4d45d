#pragma once

#include "rhi/FrameContext.h"

#include <SDL3/SDL_events.h>

namespace orvo {

// One layer of the application's stack.
class ILayer {
public:
  virtual ~ILayer() = default;
  virtual void onEvent(const SDL_Event& event) = 0;
  virtual void onUpdate(float deltaSeconds) = 0;
  virtual void onRender(FrameContext& frame) = 0;
  virtual void onImGui() = 0;
};

} // namespace orvo
