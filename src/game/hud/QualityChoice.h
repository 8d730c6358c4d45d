#pragma once

#include "framework/GraphicsQuality.h"

namespace orvo {

// The pause menu's graphics setting: a drop-down of auto, low, medium and full, drawn inside the
// current ImGui window. True when the player picked another setting (then already in `quality`).
bool drawQualityChoice(GraphicsQuality& quality);

} // namespace orvo
