#pragma once

#include "game/telemetry/TelemetryLap.h"

#include <imgui.h>

namespace orvo {

// Small bars in the screen's lower left corner for what the car is being asked to do: throttle and
// brake filling upwards, steering from the middle to the side it turns to. Drawn inside an ImGui
// frame; the pause menu switches it on.
class InputDisplay {
public:
  static constexpr const char* kWindowName = "Inputs";

  static void draw(const TelemetrySample& car);
  // The steering bar alone, its top left corner at `at`, in the current window (the controls page
  // shows the steering feel on it); returns its size.
  static ImVec2 drawSteeringBar(ImDrawList& list, ImVec2 at, float steering);
};

} // namespace orvo
