/*
 * Compares two laps and draws them as four plots stacked over one distance axis. In each frame
 * draw lists the laps on offer, lets pickLaps settle the two keys, looks the laps up by key, has
 * them compared and hands the result to drawPlots. The laps are remembered as keys, not pointers,
 * since the list is rebuilt in each frame. Closing the page forgets the choice, so the next
 * opening picks afresh. A click on the plots is stored until takeClickedDistance collects it, and
 * the line set with setCursor is drawn across them.
 */
#include "TelemetryPage.h"

#include "FullPage.h"
#include "Palette.h"
#include "game/telemetry/TelemetryCsv.h"
#include "game/car/Gearbox.h"
#include "game/hud/Hud.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace orvo {

namespace {

// A lap this short has nothing to compare yet: the page shows the last complete one instead.
constexpr float kShortestShownLap = 200.0f; // metres
// The labels' step is a multiple of this too, so each label after the first starts at a grid line.
constexpr float kDistanceTick = 500.0f;     // metres between the distance axis's marks

// The two laps' names above the plots are written in these colours, which makes them the legend
// for the speed and gear lines.
const ImVec4 kLapColor{0.0f, 1.0f, 0.8f, 1.0f};
const ImVec4 kReferenceColor{1.0f, 0.6f, 0.15f, 1.0f};
const ImVec4 kThrottleColor{0.2f, 0.9f, 0.2f, 1.0f};
const ImVec4 kBrakeColor{1.0f, 0.2f, 0.2f, 1.0f};
const ImU32 kPlotBackground = IM_COL32(20, 20, 24, 230);
const ImU32 kCornerBand = IM_COL32(255, 255, 255, 18);
const ImU32 kGridLine = IM_COL32(255, 255, 255, 50);
const ImU32 kLabelColor = IM_COL32(200, 200, 200, 255);

// The alpha multiplies the colour's own, so 0.4 turns an opaque colour into the faint line used
// for the reference's pedals.
ImU32 color(const ImVec4& c, float alpha = 1.0f) {
  return ImGui::GetColorU32(ImVec4(c.x, c.y, c.z, c.w * alpha));
}

// The key decides the wording, not the lap's number. The lap being driven has no final time yet,
// so its distance is shown instead.
std::string choiceLabel(int key, const TelemetryLap& lap) {
  if (key == kThisLap)
    return fmt::format("THIS LAP ({:.0f} m so far)", lap.lapDistance());
  const std::string time = lapTimeText(lap.lapTime);
  if (key == kRecordLap)
    return fmt::format("RECORD  {}", time);
  return fmt::format("LAP {}  {}{}", lap.number, time, lap.autopilot ? "  AUTOPILOT" : "");
}

// The result points into `choices` and is good only while that vector lives unchanged.
const LapChoice* findChoice(const std::vector<LapChoice>& choices, int key) {
  const auto found = std::ranges::find(choices, key, &LapChoice::key);
  return found == choices.end() ? nullptr : &*found;
}

// One channel of one lap, as a line through the plot's rectangle.
struct Trace {
  // Borrowed from the comparison, with one value for each distance handed to drawTrace, which
  // reads both by the same index.
  std::span<const float> values;
  ImU32 tint = 0;
  float thickness = 1.5f;
};

// The plot's frame: where it is on the screen and what its axes span.
struct PlotFrame {
  ImVec2 min;
  ImVec2 max;
  // Must be above zero, and `high` above `low`, because at() divides by the axis's length and by
  // the range.
  float axisEnd = 1.0f;
  float low = 0.0f;
  float high = 1.0f;

  // Screen y grows downwards, so values are measured up from the bottom edge. Anything outside the
  // axes is held at the border: on a plot from x = 100 to 500 with a 4000 m axis, 1000 m lands at
  // 200 and 5000 m at 500.
  ImVec2 at(float distance, float value) const {
    const float x = min.x + (max.x - min.x) * std::clamp(distance / axisEnd, 0.0f, 1.0f);
    const float y = max.y - (max.y - min.y) * std::clamp((value - low) / (high - low), 0.0f, 1.0f);
    return {x, y};
  }
};

void drawTrace(ImDrawList& list, const PlotFrame& frame, std::span<const float> distances, const Trace& trace) {
  std::vector<ImVec2> points;
  points.reserve(distances.size());
  for (size_t i = 0; i < distances.size(); ++i)
    points.push_back(frame.at(distances[i], trace.values[i]));
  list.AddPolyline(points.data(), static_cast<int>(points.size()), trace.tint, ImDrawFlags_None, trace.thickness);
}

// Reserves the plot's place in the window and draws its background, title, corner bands and grid.
PlotFrame beginPlot(const char* title, float height, float axisEnd, float low, float high,
                    std::span<const CornerSpan> corners, bool cornerNumbers) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 size(ImGui::GetContentRegionAvail().x, height);
  // The draw list does not move ImGui's layout, so this empty item takes up the space and puts the
  // next plot below.
  ImGui::Dummy(size);
  const PlotFrame frame{min, ImVec2(min.x + size.x, min.y + size.y), axisEnd, low, high};
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddRectFilled(frame.min, frame.max, kPlotBackground, 4.0f);
  for (const CornerSpan& corner : corners) {
    // Only x is used here; `low` is just a value that lies on the axis.
    const float from = frame.at(corner.from, low).x;
    const float to = frame.at(corner.to, low).x;
    list.AddRectFilled(ImVec2(from, frame.min.y), ImVec2(to, frame.max.y), kCornerBand);
    if (cornerNumbers) {
      const std::string label = fmt::format("T{}", corner.number);
      const float width = ImGui::CalcTextSize(label.c_str()).x;
      list.AddText(ImVec2((from + to - width) * 0.5f, frame.min.y + 2.0f), kLabelColor, label.c_str());
    }
  }
  // Neither edge of the plot gets a line: a 1500 m axis has them at 500 and 1000.
  for (float tick = kDistanceTick; tick < axisEnd; tick += kDistanceTick) {
    const float x = frame.at(tick, low).x;
    list.AddLine(ImVec2(x, frame.min.y), ImVec2(x, frame.max.y), kGridLine);
  }
  // Moved down where corner numbers take the top row, so the two do not overlap.
  list.AddText(ImVec2(frame.min.x + 6.0f, frame.min.y + (cornerNumbers ? 18.0f : 2.0f)), kLabelColor, title);
  return frame;
}

} // namespace

// The entries point at laps owned by the telemetry, so the list is meant for use within the frame.
std::vector<LapChoice> lapChoices(const Telemetry& telemetry) {
  std::vector<LapChoice> choices;
  if (const TelemetryLap* current = telemetry.getCurrentLap(); current && current->lapDistance() > 0.0f)
    choices.push_back({kThisLap, current, choiceLabel(kThisLap, *current)});
  const auto laps = telemetry.getLaps();
  for (auto lap = laps.rbegin(); lap != laps.rend(); ++lap)
    choices.push_back({(*lap)->number, lap->get(), choiceLabel((*lap)->number, **lap)});
  // The reference may also be a lap of this run. Only one numbered as the record is added here, or
  // that lap would be listed twice.
  if (const auto& reference = telemetry.getReference(); reference && reference->number == kRecordLap)
    choices.push_back({kRecordLap, reference.get(), choiceLabel(kRecordLap, *reference)});
  return choices;
}

TelemetryPage::TelemetryPage(const level::Circuit& circuit, std::shared_ptr<spdlog::logger> log)
    : corners(cornersAlongLap(circuit)), logger(std::move(log)) {}

// The player's choice stands as long as both laps are still offered. If either disappears, both
// are picked again.
void TelemetryPage::pickLaps(const std::vector<LapChoice>& choices, const Telemetry& telemetry) {
  if (picked && findChoice(choices, lapKey) && findChoice(choices, referenceKey))
    return;
  picked = true;
  // This lap once it is under way, otherwise the last complete one.
  const auto shown = std::ranges::find_if(choices, [](const LapChoice& choice) {
    return choice.key != kThisLap || choice.lap->lapDistance() >= kShortestShownLap;
  });
  // The list runs from the newest lap, so the first match is the latest one worth showing, and the
  // record if no lap of the run qualifies. If nothing matches, a current lap that is still short
  // is shown after all.
  lapKey = shown == choices.end() ? kThisLap : shown->key;
  // Against the fastest lap, or the fastest other one when that is the lap shown.
  const LapChoice* fastest = nullptr;
  for (const LapChoice& choice : choices)
    if (choice.key != kThisLap && choice.key != lapKey && (!fastest || choice.lap->lapTime < fastest->lap->lapTime))
      fastest = &choice;
  const auto& reference = telemetry.getReference();
  const bool referenceOffered = reference && reference->number != lapKey && findChoice(choices, reference->number);
  // The telemetry's own reference comes first, then the fastest other lap, then the shown lap
  // against itself. With lap 1 at 90 s, lap 2 at 88 s and 50 m driven since, lap 2 is shown; if it
  // is also the reference, lap 1 takes that place.
  referenceKey = referenceOffered ? reference->number : fastest ? fastest->key : lapKey;
}

// The result is true for any pick, even of the lap already chosen. draw does not use it and relies
// on the changed key.
bool TelemetryPage::lapCombo(const char* label, const std::vector<LapChoice>& choices, int& key) {
  const LapChoice* chosen = findChoice(choices, key);
  bool changed = false;
  if (ImGui::BeginCombo(label, chosen ? chosen->label.c_str() : "--")) {
    for (const LapChoice& choice : choices) {
      if (ImGui::Selectable(choice.label.c_str(), choice.key == key)) {
        key = choice.key;
        changed = true;
      }
    }
    ImGui::EndCombo();
  }
  return changed;
}

void TelemetryPage::draw(bool& open, const Telemetry& telemetry, const std::filesystem::path& exportFile) {
  if (!open) {
    picked = false;
    exportStatus.clear();
    return;
  }
  const FullPage page(kWindowName);
  if (page.isVisible()) {
    const std::vector<LapChoice> choices = lapChoices(telemetry);
    pickLaps(choices, telemetry);
    // Looked up before the lists below can change the keys, so a new pick appears in the plots one
    // frame later.
    const LapChoice* lap = findChoice(choices, lapKey);
    const LapChoice* reference = findChoice(choices, referenceKey);
    // Height kept free for the row of buttons, both below the plots and below the message shown
    // without laps.
    const float buttonsHeight = ImGui::GetFrameHeightWithSpacing() + 8.0f;

    ImGui::TextColored(kAccent, "TELEMETRY");
    const float comboWidth = std::min(300.0f, ImGui::GetContentRegionAvail().x * 0.3f);
    ImGui::SetNextItemWidth(comboWidth);
    lapCombo("LAP##Telemetry", choices, lapKey);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(comboWidth);
    lapCombo("AGAINST##Telemetry", choices, referenceKey);
    if (lap && reference) {
      const LapComparison comparison = compareLaps(*lap->lap, *reference->lap, kPlotSpacing);
      ImGui::TextColored(kLapColor, "%s", lap->label.c_str());
      ImGui::SameLine();
      ImGui::TextUnformatted("against");
      ImGui::SameLine();
      ImGui::TextColored(kReferenceColor, "%s", reference->label.c_str());
      if (!comparison.delta.empty()) {
        ImGui::SameLine();
        const float delta = comparison.delta.back();
        ImGui::TextColored(deltaColor(delta), "DELTA %s at %.0f m", deltaText(delta).c_str(),
                           comparison.distance.back());
      }
      ImGui::BeginChild("##TelemetryPlots", ImVec2(0.0f, -buttonsHeight));
      // The axis spans the longer of the two laps; the 1 m minimum keeps the plots from dividing
      // by zero.
      drawPlots(comparison, std::max({lap->lap->lapDistance(), reference->lap->lapDistance(), 1.0f}));
      ImGui::EndChild();
    } else {
      ImGui::TextWrapped("No lap to show yet: drive a lap from the line to the line.");
      // Fills the space the plots would take, so the buttons stay at the bottom.
      ImGui::Dummy(ImVec2(0.0f, std::max(0.0f, ImGui::GetContentRegionAvail().y - buttonsHeight)));
    }

    if (ImGui::Button("BACK", ImVec2(160.0f, 0.0f)))
      open = false;
    // Centres the button: in a window 1000 wide it starts at 420.
    ImGui::SameLine((ImGui::GetWindowWidth() - 160.0f) * 0.5f);
    if (ImGui::Button("EXPORT CSV", ImVec2(160.0f, 0.0f)))
      exportLaps(telemetry, exportFile);
    ImGui::SameLine();
    ImGui::TextUnformatted(exportStatus.c_str());
  }
}

void TelemetryPage::drawPlots(const LapComparison& comparison, float axisEnd) {
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  // What remains after the row of distance labels and the gap below each of the four plots. The
  // shares 0.32, 0.22, 0.18 and 0.28 add up to 1, so changing one means adjusting another.
  const float height = ImGui::GetContentRegionAvail().y - ImGui::GetTextLineHeight() - 4.0f * spacing;
  const std::span<const float> distance = comparison.distance;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const auto top = [](std::span<const float> values, float floor) {
    return values.empty() ? floor : std::max(floor, *std::ranges::max_element(values));
  };

  // The highest speed of either lap, at least 50, is rounded up to a full 50: 212 km/h gives an
  // axis to 250, and laps without points still get one to 50.
  const float fastest = top(comparison.lap.speedKmh, top(comparison.reference.speedKmh, 50.0f));
  const PlotFrame speed =
      beginPlot("SPEED (km/h)", height * 0.32f, axisEnd, 0.0f, std::ceil(fastest / 50.0f) * 50.0f, corners, true);
  // The reference is drawn first so that the chosen lap lies on top where the lines meet; the
  // pedals and the gear follow the same order.
  drawTrace(list, speed, distance, {comparison.reference.speedKmh, color(kReferenceColor)});
  drawTrace(list, speed, distance, {comparison.lap.speedKmh, color(kLapColor)});

  const PlotFrame pedals =
      beginPlot("THROTTLE / BRAKE (the reference faint)", height * 0.22f, axisEnd, -0.05f, 1.05f, corners, false);
  drawTrace(list, pedals, distance, {comparison.reference.throttle, color(kThrottleColor, 0.4f), 1.0f});
  drawTrace(list, pedals, distance, {comparison.reference.brake, color(kBrakeColor, 0.4f), 1.0f});
  drawTrace(list, pedals, distance, {comparison.lap.throttle, color(kThrottleColor)});
  drawTrace(list, pedals, distance, {comparison.lap.brake, color(kBrakeColor)});

  const PlotFrame gear = beginPlot("GEAR", height * 0.18f, axisEnd, -0.5f, Gearbox::kTopGear + 0.5f, corners, false);
  drawTrace(list, gear, distance, {comparison.reference.gear, color(kReferenceColor)});
  drawTrace(list, gear, distance, {comparison.lap.gear, color(kLapColor)});

  // Symmetric about zero, so gained and lost time read alike.
  float widest = 0.1f;
  // Starting from 0.1 s keeps tiny differences from filling the plot and the range from being
  // empty when the laps are equal.
  for (float delta : comparison.delta)
    widest = std::max(widest, std::abs(delta));
  const PlotFrame deltaPlot = beginPlot("TIME DELTA (s, below the line: ahead)", height * 0.28f, axisEnd,
                                        -widest * 1.1f, widest * 1.1f, corners, false);
  list.AddLine(deltaPlot.at(0.0f, 0.0f), deltaPlot.at(axisEnd, 0.0f), kGridLine, 1.0f);
  // Each piece is coloured by how the delta changes along it, not by its sign: from -0.30 to -0.28
  // the lap is still ahead but losing time, so the piece takes the colour of a positive delta.
  for (size_t i = 1; i < distance.size(); ++i) {
    const float change = comparison.delta[i] - comparison.delta[i - 1];
    const ImVec4& shade = change > 0.0f ? deltaColor(1.0f) : change < 0.0f ? deltaColor(-1.0f) : deltaColor(0.0f);
    list.AddLine(deltaPlot.at(distance[i - 1], comparison.delta[i - 1]), deltaPlot.at(distance[i], comparison.delta[i]),
                 color(shade), 2.0f);
  }
  list.AddText(ImVec2(deltaPlot.max.x - 60.0f, deltaPlot.min.y + 2.0f), kLabelColor,
               fmt::format("+{:.2f}", widest).c_str());
  list.AddText(ImVec2(deltaPlot.max.x - 60.0f, deltaPlot.max.y - 16.0f), kLabelColor,
               fmt::format("-{:.2f}", widest).c_str());

  // A click on a plot opens the replay there; the replay's place is a line across them all.
  const ImVec2 mouse = ImGui::GetMousePos();
  // The area runs from the top of the speed plot to the bottom of the delta plot, gaps included.
  // On plots from x = 100 to 900 with a 4000 m axis, a click at 300 stores 200 / 800 * 4000 = 1000
  // m.
  if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && mouse.x >= speed.min.x &&
      mouse.x <= speed.max.x && mouse.y >= speed.min.y && mouse.y <= deltaPlot.max.y)
    clicked = (mouse.x - speed.min.x) / (speed.max.x - speed.min.x) * axisEnd;
  if (cursor)
    list.AddLine(ImVec2(speed.at(*cursor, 0.0f).x, speed.min.y), ImVec2(speed.at(*cursor, 0.0f).x, deltaPlot.max.y),
                 IM_COL32(255, 255, 255, 200), 2.0f);

  // The distance axis under the last plot, labelled as often as the labels fit.
  const ImVec2 axis = ImGui::GetCursorScreenPos();
  // The label for the axis's end stands for the widest one, as no tick before it has more digits.
  const float widestLabel = ImGui::CalcTextSize(fmt::format("{:.0f} m", axisEnd).c_str()).x;
  const float labelStep = distanceLabelStep(axisEnd, deltaPlot.max.x - deltaPlot.min.x, widestLabel);
  for (float tick = 0.0f; tick < axisEnd; tick += labelStep) {
    const float x = deltaPlot.at(tick, 0.0f).x;
    const std::string label = fmt::format("{:.0f} m", tick);
    // A label that would run past the plot's end is cut off by the page: it is left out whole.
    if (x + 2.0f + ImGui::CalcTextSize(label.c_str()).x > deltaPlot.max.x)
      break;
    list.AddText(ImVec2(x + 2.0f, axis.y), kLabelColor, label.c_str());
  }
  ImGui::Dummy(ImVec2(0.0f, ImGui::GetTextLineHeight()));
}

// On a 400 pixel plot of 5000 m with labels 48 wide, 60 pixels are needed: 500 m gives 40, 1000 m
// gives 80, so the step is 1000. The loop stops at the lap's length at the latest, whatever the
// plot's width.
float distanceLabelStep(float axisEnd, float plotWidth, float widestLabel) {
  // A label and a gap as wide as a few characters fit between two labels.
  const float needed = widestLabel * 1.25f;
  float step = kDistanceTick;
  while (step < axisEnd && plotWidth * step / axisEnd < needed)
    step += kDistanceTick;
  return step;
}

// Writes the telemetry's laps, whichever two are being compared. The outcome, good or bad, stays
// beside the button until the next export or until the page closes.
void TelemetryPage::exportLaps(const Telemetry& telemetry, const std::filesystem::path& exportFile) {
  if (auto written = writeTelemetryCsv(exportFile, telemetry.getLaps()); !written) {
    logger->warn("{}", written.error());
    exportStatus = written.error();
    return;
  }
  exportStatus = lapsWrittenText(telemetry.getLaps().size(), exportFile);
  logger->info("Telemetry of {}", exportStatus);
}

} // namespace orvo
