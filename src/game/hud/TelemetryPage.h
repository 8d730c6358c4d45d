#pragma once

#include "game/telemetry/LapComparison.h"
#include "game/telemetry/Telemetry.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace orvo {

// A lap the page offers to compare.
struct LapChoice {
  // kThisLap for the lap being driven, kRecordLap for the record read from its file, otherwise the
  // lap's number in the run.
  int key = 0;
  const TelemetryLap* lap = nullptr;
  std::string label;
};

inline constexpr int kThisLap = -1;
inline constexpr int kRecordLap = 0;

// The laps to choose from, newest first: the lap being driven (once it is under way), the kept laps
// of the run, and the record lap when it was read from its file.
std::vector<LapChoice> lapChoices(const Telemetry& telemetry);

// The metres between the distance axis's labels: the grid's step (500 m) or a multiple of it, the
// smallest at which each label ("3000 m") fits before the next one on a plot `plotWidth` pixels
// wide for a lap of axisEnd metres.
float distanceLabelStep(float axisEnd, float plotWidth, float widestLabel);

// The pause menu's "TELEMETRY" page: a lap and a reference lap picked from the run's laps, plotted
// against the distance along the lap (speed, throttle and brake, gear, the running time delta) with
// the corners marked, and a button that writes the run's laps as CSV. Drawn inside an ImGui frame.
class TelemetryPage {
public:
  static constexpr const char* kWindowName = "TELEMETRY";
  // Metres between the points the plots draw.
  static constexpr float kPlotSpacing = 2.0f;

  TelemetryPage(const level::Circuit& circuit, std::shared_ptr<spdlog::logger> logger);

  // Draws the page while open; "BACK" closes it. "EXPORT CSV" writes the kept laps to exportFile.
  void draw(bool& open, const Telemetry& telemetry, const std::filesystem::path& exportFile);

  // A line across the plots at this distance (where a replay is), or none.
  void setCursor(std::optional<float> distance) { cursor = distance; }
  // Where the player clicked a plot since the last call (metres along the lap), once.
  std::optional<float> takeClickedDistance() { return std::exchange(clicked, std::nullopt); }

  // The keys of the laps compared in the last frame drawn (kThisLap, kRecordLap or a lap number).
  int getLapKey() const { return lapKey; }
  int getReferenceKey() const { return referenceKey; }

private:
  void pickLaps(const std::vector<LapChoice>& choices, const Telemetry& telemetry);
  static bool lapCombo(const char* label, const std::vector<LapChoice>& choices, int& key);
  void drawPlots(const LapComparison& comparison, float axisEnd);
  void exportLaps(const Telemetry& telemetry, const std::filesystem::path& exportFile);

  std::vector<CornerSpan> corners;
  std::shared_ptr<spdlog::logger> logger;
  int lapKey = kThisLap;
  int referenceKey = kRecordLap;
  bool picked = false;
  std::string exportStatus;
  std::optional<float> cursor;
  std::optional<float> clicked;
};

} // namespace orvo
