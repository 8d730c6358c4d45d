#pragma once

#include "HudLayout.h"
#include "NeutralStartHint.h"
#include "game/car/Downshift.h"
#include "game/car/Engine.h"
#include "game/laps/HotLap.h"
#include "game/laps/LapTimer.h"

#include <imgui.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvo {

struct CarState;

// What the "Car Data" panel and the engine banner show of the car, copied once per frame.
struct CarReadout {
  int gear = 0;
  float speedKmh = 0.0f;
  float rpm = 2000.0f;
  bool engineFailed = false;
  std::optional<DownshiftOutlook> downshift;
  float throttle = 0.0f;
  // The keys drive rather than a game controller.
  bool keyboardDriving = true;

  static CarReadout of(const CarState& car);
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
// What the record reset asks before it deletes: "Click again to delete the record of 1:21.624".
std::string resetConfirmationText(const LapTimer& laps);

// The record reset asks twice: a first click arms it for a few seconds, and only a second click
// within them deletes the record, so one stray click loses nothing.
class ResetConfirmation {
public:
  static constexpr double kArmedSeconds = 4.0;

  // Whether this click, at `now` seconds, confirms the reset.
  bool click(double now);
  bool isArmed(double now) const;

private:
  std::optional<double> armedAt;
};

// The heads-up display: the "Car Data" and "Game Timer" panels (the gear panel says how to shift
// into first when the throttle is held in neutral at a standstill), tinted green while a lap is timed
// and red otherwise, and the off-track, lap-invalidated, engine-failure and finish banners.
// Drawn inside an ImGui frame where the layout puts them; its only action, the record reset, is
// done on the lap timer.
class Hud {
public:
  static constexpr float kRevScaleRpm = Engine::kLimiterRpm;
  static constexpr float kRevWarningFraction = 0.95f;
  // The demo's banner, naming the player's throttle key.
  static std::string demoNotice(std::string_view throttleKey);
  // Under the lap clock while the lap the autopilot started goes on after the player took the wheel.
  static constexpr const char* kUntimedLapNote = "The autopilot's lap: timing starts at the line";

  void draw(const HudLayout& layout, LapTimer& laps, const CarReadout& car, const HotLapReadout& hotLap = {});
  // The car's panel alone (gear, speed, revs), as a replay shows the car of its moment.
  static void drawCarPanel(const HudLayout& layout, const CarReadout& car);
  // Says, while the autopilot drives a demo, how to take the car.
  static void drawDemoNotice(const HudLayout& layout, std::string_view throttleKey);
  // The player's shift-up key and button, which the hint in neutral names.
  void setShiftUpNames(std::string key, std::string button) {
    neutralStartHint.setShiftUpNames(std::move(key), std::move(button));
  }

private:
  static void drawCarData(const HudLayout& layout, const CarReadout& car, const std::string& hint);
  static void drawRevBar(const HudLayout& layout, const CarReadout& car);
  void drawGameTimer(const HudLayout& layout, LapTimer& laps, const HotLapReadout& hotLap);
  void drawResetRecord(LapTimer& laps);
  static void drawHotLap(const HotLapReadout& hotLap);
  static void drawBanners(const HudLayout& layout, const LapTimer& laps, const CarReadout& car,
                          const HotLapReadout& hotLap);

  ResetConfirmation resetConfirmation;
  NeutralStartHint neutralStartHint;
};

} // namespace orvo
