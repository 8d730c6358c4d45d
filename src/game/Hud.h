#pragma once

#include "Downshift.h"
#include "Engine.h"
#include "HotLap.h"
#include "LapTimer.h"

#include <imgui.h>

#include <array>
#include <optional>
#include <string>

namespace orvo {

class CarObject;

// What the "Car Data" panel and the engine banner show of the car, copied once per frame.
struct CarReadout {
  int gear = 0;
  float speedKmh = 0.0f;
  float rpm = 2000.0f;
  bool engineFailed = false;
  std::optional<DownshiftOutlook> downshift;

  static CarReadout of(const CarObject& car);
};

// What the lap panel shows of the hot-lap tools, copied once per frame.
struct HotLapReadout {
  std::optional<float> liveDelta;
  std::array<SectorReadout, kSectorCount> sectors{};
  std::optional<LapLoss> lapLoss;
  std::optional<float> theoreticalBest;

  static HotLapReadout of(const HotLap& hotLap);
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
// A time difference signed so that colour is never the only cue: "-0.214" ahead, "+1.000"
// behind, "0.000" level (to the millisecond).
std::string deltaText(float seconds);
// Green ahead, red behind, white level.
ImVec4 deltaColor(float seconds);
// One sector row of the lap panel: "S2  35.512  +1.000", "S2  --.---" before it is driven.
std::string sectorText(int sector, const SectorReadout& readout);
// Why the lap was lost, for the panel and the banner: where, and the time off the asphalt.
std::string lapLossText(const LapLoss& loss);
// The gear display's warning while a downshift would destroy the engine, empty otherwise.
std::string downshiftWarningText(const CarReadout& car);
// The finish banner's line: the last valid lap, "Starting First Lap" before one, "LAP INVALID".
std::string finishBannerText(const LapTimer& laps);

// The heads-up display: the "Car Data" and "Game Timer" panels, tinted green while a lap is timed
// and red otherwise, and the off-track, lap-invalidated, engine-failure and finish banners.
// Drawn inside an ImGui frame; its only action, the record reset, is done on the lap timer.
class Hud {
public:
  static constexpr float kRevScaleRpm = Engine::kLimiterRpm;
  static constexpr float kRevWarningFraction = 0.95f;

  void draw(LapTimer& laps, const CarReadout& car, const HotLapReadout& hotLap = {});

private:
  static void drawCarData(const ImGuiViewport& viewport, const CarReadout& car);
  static void drawRevBar(const CarReadout& car);
  static void drawGameTimer(const ImGuiViewport& viewport, LapTimer& laps, const HotLapReadout& hotLap);
  static void drawHotLap(const HotLapReadout& hotLap);
  static void drawBanners(const ImGuiViewport& viewport, const LapTimer& laps, const CarReadout& car,
                          const HotLapReadout& hotLap);
};

} // namespace orvo
