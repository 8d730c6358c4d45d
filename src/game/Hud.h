#pragma once

#include "Engine.h"
#include "LapTimer.h"

#include <imgui.h>

#include <string>

namespace orvo {

class CarObject;

// What the "Car Data" panel and the engine banner show of the car, copied once per frame.
struct CarReadout {
  int gear = 0;
  float speedKmh = 0.0f;
  float rpm = 2000.0f;
  bool engineFailed = false;

  static CarReadout of(const CarObject& car);
};

// Which of the four banners are up in this frame.
struct HudBanners {
  bool offTrack = false;
  bool lapInvalidated = false;
  bool engineFailure = false;
  bool finish = false;

  bool operator==(const HudBanners&) const = default;
};

// A lap time as minutes:seconds.milliseconds, "01:23.457" for 83.4567 s.
std::string lapTimeText(float seconds);
// The gear as the panel shows it: " N " in neutral, " 3 " in third.
std::string gearText(int gear);
// The engine bar's fill: red over the last 5 % below the scale's end at the limiter, white below.
ImVec4 revBarColor(float rpm);
HudBanners visibleBanners(const LapTimer& laps, bool engineFailed);
// The finish banner's line: the last valid lap, "Starting First Lap" before one, "LAP INVALID".
std::string finishBannerText(const LapTimer& laps);

// The heads-up display: the "Car Data" and "Game Timer" panels, tinted green while a lap is timed
// and red otherwise, and the off-track, lap-invalidated, engine-failure and finish banners.
// Drawn inside an ImGui frame; its only action, the record reset, is done on the lap timer.
class Hud {
public:
  static constexpr float kRevScaleRpm = Engine::kLimiterRpm;
  static constexpr float kRevWarningFraction = 0.95f;

  void draw(LapTimer& laps, const CarReadout& car);

private:
  static void drawCarData(const ImGuiViewport& viewport, const CarReadout& car);
  static void drawGameTimer(const ImGuiViewport& viewport, LapTimer& laps);
  static void drawBanners(const ImGuiViewport& viewport, const LapTimer& laps, const CarReadout& car);
};

} // namespace orvo
