/*
 * Turns the lap timer, car and hot-lap readouts into the text, colours and ImGui windows of the
 * race display. The free functions decide wording, colours and which banners are up, without
 * touching ImGui's state, and the drawing methods put their results on screen. Hud::draw does the
 * two panels first and then the banners, each group under its own pushed styles, which must be
 * popped in equal number. Between frames Hud keeps just the armed reset click and the neutral
 * hint; the rest is read afresh from the arguments. The record reset is the one place that changes
 * the lap timer.
 */
#include "Hud.h"

#include "Palette.h"
#include "TextWrap.h"
#include "game/car/CarState.h"
#include "game/core/Speed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace orvo {

namespace {

constexpr ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
// Banners ignore the mouse, so a click goes through to what lies beneath. The panels must not
// share NoMouseInputs, because the lap panel holds the reset button.
constexpr ImGuiWindowFlags kBannerFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMouseInputs |
                                          ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;

const ImVec4 kRecordGold{1.0f, 0.8f, 0.0f, 1.0f};
const ImVec4 kRedBorder{1.0f, 0.0f, 0.0f, 0.8f};
const ImVec4 kGreenBorder{0.0f, 1.0f, 0.0f, 0.8f};
const ImVec4 kAhead{0.3f, 1.0f, 0.3f, 1.0f};
const ImVec4 kBehind{1.0f, 0.3f, 0.3f, 1.0f};
const ImVec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const ImVec4 kDimmed{0.6f, 0.6f, 0.6f, 1.0f};
const ImVec4 kWarningRed{1.0f, 0.0f, 0.0f, 1.0f};
const ImVec4 kWarningButton{0.6f, 0.0f, 0.0f, 1.0f};

// A banner centred on a point.
void placeBanner(const ImVec2& centre) {
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

// Rounded to whole milliseconds before splitting, so 59.9996 s reads 01:00.000 rather than 00:60.000.
std::string minutesAndSeconds(float seconds, int minuteDigits) {
  // Negative times are shown as zero.
  const int64_t milliseconds = std::llround(std::max(0.0, static_cast<double>(seconds)) * 1000.0);
  const int64_t minutes = milliseconds / 60000;
  const double secondsInMinute = static_cast<double>(milliseconds % 60000) / 1000.0;
  // The seconds field is six wide with the point and three decimals, so 5.25 s gives 05.250. With
  // one minute digit, 81.624 s becomes 81624 ms, then 1 minute and 21.624 s: "1:21.624".
  return fmt::format("{:0{}d}:{:06.3f}", minutes, minuteDigits, secondsInMinute);
}

// Text that breaks between words only, to the width left in the window.
void wrappedText(const std::string& text) {
  // Measured at the window's current font scale, so set the scale before calling this.
  const std::string lines = wrapAtSpaces(text, ImGui::GetContentRegionAvail().x, imguiTextWidth);
  ImGui::TextUnformatted(lines.c_str());
}

} // namespace

CarReadout CarReadout::of(const CarState& car) {
  return CarReadout{.gear = car.gear,
                    .speedKmh = toKmh(car.speed),
                    .rpm = car.engineRpm,
                    .engineFailed = car.engineFailed,
                    .downshift = car.downshift,
                    .throttle = car.controls.throttle,
                    .keyboardDriving = car.keyboardDriving};
}

HotLapReadout HotLapReadout::of(const HotLap& hotLap) {
  return {.liveDelta = hotLap.getLiveDelta(),
          .sectors = hotLap.getSectors(),
          .lapLoss = hotLap.getLapLoss(),
          .theoreticalBest = hotLap.getTheoreticalBest()};
}

std::string lapTimeText(float seconds) {
  return minutesAndSeconds(seconds, 2);
}

std::string gearText(int gear) {
  if (gear == Gearbox::kNeutral)
    return " N ";
  return fmt::format(" {} ", gear);
}

ImVec4 revBarColor(float rpm) {
  if (rpm / Hud::kRevScaleRpm > Hud::kRevWarningFraction)
    return ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
  return ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
}

// The banners are judged independently and several may be up at once. The off-track countdown
// needs a lap that is still valid: once the lap is lost there is nothing left to count down to.
HudBanners visibleBanners(const LapTimer& laps, bool engineFailed) {
  return HudBanners{.offTrack = laps.isOffTrack() && laps.isLapValid(),
                    .lapInvalidated = laps.getInvalidBannerTime() > 0.0f,
                    .engineFailure = engineFailed,
                    .finish = laps.getFinishBannerTime() > 0.0f};
}

std::string deltaText(float seconds) {
  // Rounded before the sign is chosen, so -0.0004 s gives "0.000" and not "-0.000", while -0.0006
  // s rounds to -1 ms and gives "-0.001".
  const int64_t milliseconds = std::llround(static_cast<double>(seconds) * 1000.0);
  if (milliseconds == 0)
    return "0.000";
  return fmt::format("{}{:.3f}", milliseconds < 0 ? '-' : '+', static_cast<double>(std::abs(milliseconds)) / 1000.0);
}

ImVec4 deltaColor(float seconds) {
  // The same rounding as in deltaText, so that a difference reading "0.000" is also white; change
  // both together.
  const int64_t milliseconds = std::llround(static_cast<double>(seconds) * 1000.0);
  if (milliseconds == 0)
    return kWhite;
  return milliseconds < 0 ? kAhead : kBehind;
}

// The time is padded to six characters so that the rows line up: 9.5 s in sector 1 reads "S1
// 9.500". The difference is left out when there is none to compare with.
std::string sectorText(int sector, const SectorReadout& readout) {
  if (!readout.time)
    return fmt::format("S{}  --.---", sector);
  const std::string time = fmt::format("S{}  {:6.3f}", sector, *readout.time);
  return readout.delta ? time + "  " + deltaText(*readout.delta) : time;
}

std::string lapLossText(const LapLoss& loss) {
  return fmt::format("{}: {:.2f} s off the asphalt", lapLossPlace(loss), loss.offTrackSeconds);
}

// drawCarData also takes the empty string as the sign that no warning is due, so the text must
// stay empty in that case.
std::string downshiftWarningText(const CarReadout& car) {
  if (car.downshift && car.downshift->destroysEngine)
    return "NO DOWNSHIFT!";
  return "";
}

// Validity is asked first, so an invalid lap never shows the time of an earlier one. A last time
// of zero means there is no lap to show yet.
std::string finishBannerText(const LapTimer& laps) {
  if (!laps.isLapValid())
    return "LAP INVALID";
  if (laps.getLastLapTime() > 0.0f)
    return "LAP TIME: " + lapTimeText(laps.getLastLapTime());
  return "Starting First Lap";
}

std::string resetConfirmationText(const LapTimer& laps) {
  if (!laps.hasBestLap())
    return "Click again to delete the record";
  return "Click again to delete the record of " + minutesAndSeconds(laps.getBestLapTime(), 1);
}

// A confirming click also disarms, so a third click starts over instead of deleting again. A click
// that comes too late arms anew: armed at 10.0 s, a click at 13.9 s confirms, but one at 14.0 s
// only arms again.
bool ResetConfirmation::click(double now) {
  if (isArmed(now)) {
    armedAt.reset();
    return true;
  }
  armedAt = now;
  return false;
}

// An expired time stays stored but reads as not armed, so nothing has to clear it.
bool ResetConfirmation::isArmed(double now) const {
  return armedAt && now - *armedAt < kArmedSeconds;
}

void Hud::draw(const HudLayout& layout, LapTimer& laps, const CarReadout& car, const HotLapReadout& hotLap) {
  const bool timing = laps.isLapTimerRunning();
  ImGui::PushStyleColor(ImGuiCol_WindowBg, timing ? ImVec4(0.0f, 0.2f, 0.0f, 0.6f) : ImVec4(0.2f, 0.0f, 0.0f, 0.6f));
  ImGui::PushStyleColor(ImGuiCol_Border, timing ? kGreenBorder : kRedBorder);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, layout.scaled(2.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, layout.scaled(8.0f));
  // The hint is given the frame's time on each call, so this must run once per frame for its
  // timing to hold.
  drawCarData(layout, car, neutralStartHint.update(car, ImGui::GetIO().DeltaTime));
  drawGameTimer(layout, laps, hotLap);
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);

  // Called after the pops, so the green or red tint of the panels does not carry over to the
  // banners.
  drawBanners(layout, laps, car, hotLap);
}

void Hud::drawCarPanel(const HudLayout& layout, const CarReadout& car) {
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.05f, 0.05f, 0.05f, 0.6f));
  ImGui::PushStyleColor(ImGuiCol_Border, kAccent);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, layout.scaled(2.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, layout.scaled(8.0f));
  // A static method has no hint state to draw on, so the hint is passed empty and its line is left
  // out.
  drawCarData(layout, car, "");
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
}

std::string Hud::demoNotice(std::string_view throttleKey) {
  return fmt::format("DEMO - press {} or any driving key to take the wheel", throttleKey);
}

void Hud::drawDemoNotice(const HudLayout& layout, std::string_view throttleKey) {
  layout.demoNotice.apply();
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.2f, 0.2f, 0.2f, 0.7f));
  ImGui::PushStyleColor(ImGuiCol_Border, kAccent);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, layout.scaled(2.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, layout.scaled(8.0f));
  if (ImGui::Begin("DemoNotice", nullptr, kBannerFlags)) {
    ImGui::SetWindowFontScale(1.5f);
    ImGui::TextColored(kAccent, "%s", demoNotice(throttleKey).c_str());
    ImGui::SetWindowFontScale(1.0f);
  }
  // End stands outside the if because ImGui wants it after each Begin, whatever Begin returned;
  // the other windows here do the same.
  ImGui::End();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
}

void Hud::drawCarData(const HudLayout& layout, const CarReadout& car, const std::string& hint) {
  layout.carData.apply();
  if (ImGui::Begin("Car Data", nullptr, kPanelFlags)) {
    // One text drives both signs of danger: the gear turns red and the words appear beside it.
    const std::string warning = downshiftWarningText(car);
    ImGui::SetWindowFontScale(2.5f);
    if (warning.empty())
      ImGui::TextUnformatted(gearText(car.gear).c_str());
    else
      ImGui::TextColored(kWarningRed, "%s", gearText(car.gear).c_str());
    // Back to normal size before the speed and revs, which would otherwise be drawn as large as
    // the gear.
    ImGui::SetWindowFontScale(1.0f);

    ImGui::SameLine();
    // The group makes the lines stack beside the gear; without it, each line after the first would
    // start at the window's left edge.
    ImGui::BeginGroup();
    ImGui::Text("%.0f KM/H", car.speedKmh);
    ImGui::Text("RPM: %.0f", car.rpm);
    if (!warning.empty())
      ImGui::TextColored(kWarningRed, "%s", warning.c_str());
    if (!hint.empty())
      ImGui::TextColored(kAccent, "%s", hint.c_str());
    ImGui::EndGroup();

    drawRevBar(layout, car);
  }
  ImGui::End();
}

void Hud::drawRevBar(const HudLayout& layout, const CarReadout& car) {
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, revBarColor(car.rpm));
  // The empty text keeps ImGui from writing a percentage on the bar. The marker below asks for the
  // last item's rectangle, so no other item may be drawn between the two.
  ImGui::ProgressBar(car.rpm / kRevScaleRpm, ImVec2(-1.0f, layout.scaled(10.0f)), "");
  ImGui::PopStyleColor();
  if (!car.downshift)
    return;
  // Where the needle would jump after a downshift; past the scale's end it waits at the end.
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  // The share of the scale becomes a place on the bar: on a bar from 100 to 300, three quarters of
  // the scale lies at 250.
  const float x = min.x + (max.x - min.x) * std::clamp(car.downshift->rpm / kRevScaleRpm, 0.0f, 1.0f);
  const ImVec4 color = car.downshift->destroysEngine ? kWarningRed : kRecordGold;
  const float reach = layout.scaled(3.0f);
  // reach serves twice, as how far the line sticks out above and below the bar and as its
  // thickness.
  ImGui::GetWindowDrawList()->AddLine(ImVec2(x, min.y - reach), ImVec2(x, max.y + reach), ImGui::GetColorU32(color),
                                      reach);
}

void Hud::drawGameTimer(const HudLayout& layout, LapTimer& laps, const HotLapReadout& hotLap) {
  layout.lapPanel.apply();
  if (ImGui::Begin("Game Timer", nullptr, kPanelFlags)) {
    ImGui::TextColored(kAccent, "LAP TIME");
    ImGui::Separator();
    // An untimed lap shows a note in place of a clock, so its running time cannot be taken for a
    // result.
    if (laps.isLapUntimed()) {
      ImGui::TextColored(kDimmed, "CUR: UNTIMED");
      wrappedText(Hud::kUntimedLapNote);
    } else {
      ImGui::Text("CUR: %s", lapTimeText(laps.getLapTime()).c_str());
    }
    // Zero stands for no lap yet. The placeholders here and below keep their rows, so the panel,
    // which sizes itself to its content, does not jump when a first time comes in.
    if (laps.getLastLapTime() > 0.0f)
      ImGui::Text("LAST: %s", lapTimeText(laps.getLastLapTime()).c_str());
    else
      ImGui::TextUnformatted("LAST: --:--.---");
    if (laps.hasBestLap())
      ImGui::TextColored(kRecordGold, "Best Lap:  %s", lapTimeText(laps.getBestLapTime()).c_str());
    else
      ImGui::TextUnformatted("Best Lap:  --:--.---");
    if (hotLap.theoreticalBest)
      ImGui::TextColored(kDimmed, "Theoretical: %s", lapTimeText(*hotLap.theoreticalBest).c_str());
    drawHotLap(hotLap);

    // A running lap may still become the record, so the reset waits until the clock stops; with
    // no record there is nothing to reset.
    if (!laps.isLapTimerRunning() && laps.hasBestLap())
      drawResetRecord(laps);
  }
  ImGui::End();
}

// Drawing and clicking use the same ImGui time, so a button drawn as armed is also confirmed by a
// click in that frame.
void Hud::drawResetRecord(LapTimer& laps) {
  ImGui::Spacing();
  const double now = ImGui::GetTime();
  // One id for both labels, so the second click lands on the button the first one armed.
  std::string label = "RESET RECORD###ResetRecord";
  const bool armed = resetConfirmation.isArmed(now);
  if (armed) {
    // The button spans the panel and pads its text on both sides, so the question must wrap to the
    // width less two paddings: 240 wide with a padding of 8 leaves 224.
    const float width = ImGui::GetContentRegionAvail().x - ImGui::GetStyle().FramePadding.x * 2.0f;
    label = wrapAtSpaces(resetConfirmationText(laps), width, imguiTextWidth) + "###ResetRecord";
    ImGui::PushStyleColor(ImGuiCol_Button, kWarningButton);
  }
  const bool clicked = ImGui::Button(label.c_str(), ImVec2(-1.0f, 0.0f));
  if (armed)
    ImGui::PopStyleColor();
  // click must be reached for real clicks alone, since merely calling it arms the reset.
  if (clicked && resetConfirmation.click(now))
    laps.resetBestLap();
}

void Hud::drawHotLap(const HotLapReadout& hotLap) {
  ImGui::Separator();
  if (hotLap.liveDelta)
    ImGui::TextColored(deltaColor(*hotLap.liveDelta), "DELTA: %s", deltaText(*hotLap.liveDelta).c_str());
  else
    ImGui::TextUnformatted("DELTA: -.---");
  for (size_t i = 0; i < hotLap.sectors.size(); ++i) {
    const SectorReadout& sector = hotLap.sectors[i];
    const std::string text = sectorText(static_cast<int>(i) + 1, sector);
    // Checked before the difference, so a sector left over from the last lap is dimmed even if it
    // has one, and only sectors of the current lap are green or red.
    if (sector.fromLastLap)
      ImGui::TextColored(kDimmed, "%s", text.c_str());
    else if (sector.delta)
      ImGui::TextColored(deltaColor(*sector.delta), "%s", text.c_str());
    else
      ImGui::TextUnformatted(text.c_str());
  }
  if (hotLap.lapLoss) {
    // The colour is pushed because wrappedText draws plain text and takes no colour of its own.
    ImGui::PushStyleColor(ImGuiCol_Text, kBehind);
    wrappedText("LAP LOST at " + lapLossText(*hotLap.lapLoss));
    ImGui::PopStyleColor();
  }
}

// Draws each banner that is up as its own window. The background, text colour and frame sizes are
// shared, while each banner pushes and pops its own border colour.
void Hud::drawBanners(const HudLayout& layout, const LapTimer& laps, const CarReadout& car,
                      const HotLapReadout& hotLap) {
  const HudBanners banners = visibleBanners(laps, car.engineFailed);

  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.2f, 0.2f, 0.2f, 0.7f));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, layout.scaled(2.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, layout.scaled(8.0f));

  if (banners.offTrack) {
    layout.offTrackWarning.apply();
    ImGui::PushStyleColor(ImGuiCol_Border, kRedBorder);
    if (ImGui::Begin("OffTrackWarning", nullptr, kPanelFlags)) {
      const float offTrackTime = laps.getOffTrackTime();
      ImGui::SetWindowFontScale(1.5f);
      const char* warning = "OFF TRACK!";
      // Measured after the font scale is set, so the larger text is what gets centred: text 180
      // wide in a window 300 wide starts at 60.
      ImGui::SetCursorPosX((ImGui::GetWindowWidth() - ImGui::CalcTextSize(warning).x) * 0.5f);
      ImGui::Text("%s", warning);
      ImGui::SetWindowFontScale(1.0f);
      ImGui::Separator();
      // The text counts down what is left of the allowance, stopping at 0.0, while the bar below
      // fills with the share already used.
      ImGui::Text("Lap Invalid in: %.1fs", std::max(LapTimer::kTrackLimitsAllowance - offTrackTime, 0.0f));
      ImGui::PushStyleColor(ImGuiCol_PlotHistogram, kRecordGold);
      ImGui::ProgressBar(offTrackTime / LapTimer::kTrackLimitsAllowance, ImVec2(-1.0f, layout.scaled(15.0f)), "");
      ImGui::PopStyleColor();
    }
    ImGui::End();
    ImGui::PopStyleColor();
  }

  if (banners.lapInvalidated) {
    placeBanner(layout.invalidBanner);
    ImGui::PushStyleColor(ImGuiCol_Border, kRedBorder);
    if (ImGui::Begin("InvalidBanner", nullptr, kBannerFlags)) {
      ImGui::SetWindowFontScale(2.0f);
      ImGui::TextUnformatted("LAP INVALIDATED");
      ImGui::SetWindowFontScale(1.0f);
      // The reason is optional: without a recorded loss the banner shows its title alone.
      if (hotLap.lapLoss)
        ImGui::TextUnformatted(lapLossText(*hotLap.lapLoss).c_str());
    }
    ImGui::End();
    ImGui::PopStyleColor();
  }

  if (banners.engineFailure) {
    placeBanner(layout.engineBanner);
    ImGui::PushStyleColor(ImGuiCol_Border, kRedBorder);
    if (ImGui::Begin("EngineFailureBanner", nullptr, kBannerFlags)) {
      ImGui::SetWindowFontScale(2.0f);
      ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "ENGINE FAILURE - [R] to Reset");
      ImGui::SetWindowFontScale(1.0f);
    }
    ImGui::End();
    ImGui::PopStyleColor();
  }

  if (banners.finish) {
    placeBanner(layout.finishBanner);
    // Asks the same question as finishBannerText, so "LAP INVALID" gets the red border and the
    // other two texts the green one.
    ImGui::PushStyleColor(ImGuiCol_Border, laps.isLapValid() ? kGreenBorder : kRedBorder);
    if (ImGui::Begin("FinishBanner", nullptr, kBannerFlags)) {
      ImGui::SetWindowFontScale(2.5f);
      ImGui::TextUnformatted(finishBannerText(laps).c_str());
      ImGui::SetWindowFontScale(1.0f);
    }
    ImGui::End();
    ImGui::PopStyleColor();
  }

  // Matches the four pushes at the top; the border colours were already popped banner by banner.
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
}

} // namespace orvo
