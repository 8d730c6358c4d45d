/*
 * Draws the race's heads-up display afresh in each ImGui frame and keeps no state between frames.
 * The caller copies the car and the hot-lap tools into readouts, while the lap timer is read
 * directly. The free functions turn those values into texts, colours and a set of banner flags
 * without touching ImGui's state; the drawing methods place windows and show the results. Panels
 * come first under a tint that follows the lap clock, then banners under their own style. Each
 * style push is matched by a pop in the same method, so nothing leaks into other windows.
 */
#include "Hud.h"

#include "CarObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace orvo {

namespace {

// Mouse input stays enabled here because the timer panel holds the reset button. Keyboard and pad
// navigation is kept out so that driving input never moves a focus into the panels.
constexpr ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
// Unlike the panels, these banners let mouse clicks pass through to whatever lies beneath them.
constexpr ImGuiWindowFlags kBannerFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMouseInputs |
                                          ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;

const ImVec4 kAccent{0.0f, 1.0f, 0.8f, 1.0f};
const ImVec4 kRecordGold{1.0f, 0.8f, 0.0f, 1.0f};
const ImVec4 kRedBorder{1.0f, 0.0f, 0.0f, 0.8f};
const ImVec4 kGreenBorder{0.0f, 1.0f, 0.0f, 0.8f};
const ImVec4 kAhead{0.3f, 1.0f, 0.3f, 1.0f};
const ImVec4 kBehind{1.0f, 0.3f, 0.3f, 1.0f};
const ImVec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const ImVec4 kDimmed{0.6f, 0.6f, 0.6f, 1.0f};
const ImVec4 kWarningRed{1.0f, 0.0f, 0.0f, 1.0f};

// A banner centred on a point; banners ignore the viewport's origin.
void placeBanner(const ImVec2& centre) {
  // The pivot (0.5, 0.5) puts the window's middle on the point, so a banner stays centred whatever
  // width its text gives it. It applies to the next Begin only, so call this right before it.
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

} // namespace

CarReadout CarReadout::of(const CarObject& car) {
  return CarReadout{.gear = car.getGearbox().gear,
                    .speedKmh = car.getSpeedKmh(),
                    .rpm = car.getEngine().rpm,
                    .engineFailed = car.getEngine().failed,
                    .downshift = car.downshiftOutlook()};
}

HotLapReadout HotLapReadout::of(const HotLap& hotLap) {
  return {.liveDelta = hotLap.getLiveDelta(),
          .sectors = hotLap.getSectors(),
          .lapLoss = hotLap.getLapLoss(),
          .theoreticalBest = hotLap.getTheoreticalBest()};
}

// Negative input is clamped to zero, so the split never sees a negative remainder. For 83.4567 s
// the rounding gives 83457 ms: 1 minute and 23457 ms over, printed as "01:23.457".
std::string lapTimeText(float seconds) {
  // Rounded to whole milliseconds before splitting, so 59.9996 s reads 01:00.000 rather than 00:60.000.
  const int64_t milliseconds = std::llround(std::max(0.0, static_cast<double>(seconds)) * 1000.0);
  const int64_t minutes = milliseconds / 60000;
  const double secondsInMinute = static_cast<double>(milliseconds % 60000) / 1000.0;
  // The width of six counts the point and the decimals, so 3.5 s is padded to "03.500".
  return fmt::format("{:02d}:{:06.3f}", minutes, secondsInMinute);
}

std::string gearText(int gear) {
  if (gear == Gearbox::kNeutral)
    return " N ";
  return fmt::format(" {} ", gear);
}

ImVec4 revBarColor(float rpm) {
  // The comparison is strict: a fraction exactly at the threshold still gives white.
  if (rpm / Hud::kRevScaleRpm > Hud::kRevWarningFraction)
    return ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
  return ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
}

// The flags are independent, so several banners can be up at once. The off-track countdown shows
// only while the lap is still valid, as an invalid lap has nothing left to lose; the invalidated
// and finish banners last as long as their timers are above zero.
HudBanners visibleBanners(const LapTimer& laps, bool engineFailed) {
  return HudBanners{.offTrack = laps.isOffTrack() && laps.isLapValid(),
                    .lapInvalidated = laps.getInvalidBannerTime() > 0.0f,
                    .engineFailure = engineFailed,
                    .finish = laps.getFinishBannerTime() > 0.0f};
}

std::string deltaText(float seconds) {
  // Rounding comes before the sign is chosen, so -0.0004 s reads "0.000" and not "-0.000", while
  // -0.2137 s becomes -214 ms and reads "-0.214".
  const int64_t milliseconds = std::llround(static_cast<double>(seconds) * 1000.0);
  if (milliseconds == 0)
    return "0.000";
  return fmt::format("{}{:.3f}", milliseconds < 0 ? '-' : '+', static_cast<double>(std::abs(milliseconds)) / 1000.0);
}

ImVec4 deltaColor(float seconds) {
  // The same rounding as in deltaText, so a difference shown as "0.000" is also white. Change both
  // together.
  const int64_t milliseconds = std::llround(static_cast<double>(seconds) * 1000.0);
  if (milliseconds == 0)
    return kWhite;
  return milliseconds < 0 ? kAhead : kBehind;
}

// The sector number counts from 1. Times are padded with spaces to six characters, 8.5 as "
// 8.500", which keeps rows below 100 s the same length. A delta is shown only beside a time.
std::string sectorText(int sector, const SectorReadout& readout) {
  if (!readout.time)
    return fmt::format("S{}  --.---", sector);
  const std::string time = fmt::format("S{}  {:6.3f}", sector, *readout.time);
  return readout.delta ? time + "  " + deltaText(*readout.delta) : time;
}

std::string lapLossText(const LapLoss& loss) {
  return fmt::format("{}: {:.2f} s off the asphalt", lapLossPlace(loss), loss.offTrackSeconds);
}

// drawCarData uses the emptiness of this text as its flag for the red gear and the extra line, so
// any new text returned here also turns the gear red. A car without a downshift outlook gets no
// warning.
std::string downshiftWarningText(const CarReadout& car) {
  if (car.downshift && car.downshift->destroysEngine)
    return "NO DOWNSHIFT!";
  return "";
}

std::string finishBannerText(const LapTimer& laps) {
  // Validity is tested first, because the last lap time may still hold an earlier lap's time when
  // the present lap is invalid. A last lap time of zero means that there is none to show yet.
  if (!laps.isLapValid())
    return "LAP INVALID";
  if (laps.getLastLapTime() > 0.0f)
    return "LAP TIME: " + lapTimeText(laps.getLastLapTime());
  return "Starting First Lap";
}

// The lap timer is not const because the reset button in the timer panel changes it.
void Hud::draw(LapTimer& laps, const CarReadout& car, const HotLapReadout& hotLap) {
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();

  const bool timing = laps.isLapTimerRunning();
  ImGui::PushStyleColor(ImGuiCol_WindowBg, timing ? ImVec4(0.0f, 0.2f, 0.0f, 0.6f) : ImVec4(0.2f, 0.0f, 0.0f, 0.6f));
  ImGui::PushStyleColor(ImGuiCol_Border, timing ? kGreenBorder : kRedBorder);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 2.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f);
  drawCarData(viewport, car);
  drawGameTimer(viewport, laps, hotLap);
  // The panels' tint is taken off before the banners, which push their own colours; the counts
  // must match the two pushes of each kind above.
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);

  drawBanners(viewport, laps, car, hotLap);
}

void Hud::drawCarData(const ImGuiViewport& viewport, const CarReadout& car) {
  // Centres the 250 pixel panel: on a viewport 1920 by 1080 at the origin its top left corner is
  // at (835, 960).
  ImGui::SetNextWindowPos(
      ImVec2((viewport.Size.x - 250.0f) * 0.5f + viewport.Pos.x, viewport.Pos.y + viewport.Size.y - 120.0f),
      ImGuiCond_Always, ImVec2(0.0f, 0.0f));
  // A height of zero lets ImGui fit the height to the content, while the width stays fixed.
  ImGui::SetNextWindowSize(ImVec2(250.0f, 0.0f));
  if (ImGui::Begin("Car Data", nullptr, kPanelFlags)) {
    const std::string warning = downshiftWarningText(car);
    ImGui::SetWindowFontScale(2.5f);
    if (warning.empty())
      ImGui::TextUnformatted(gearText(car.gear).c_str());
    else
      ImGui::TextColored(kWarningRed, "%s", gearText(car.gear).c_str());
    // The scale lasts for the rest of the window, so it goes back to 1 before the smaller text.
    ImGui::SetWindowFontScale(1.0f);

    ImGui::SameLine();
    // The group stacks the speed, revs and warning as one block to the right of the large gear;
    // without it the second line would start below the gear.
    ImGui::BeginGroup();
    ImGui::Text("%.0f KM/H", car.speedKmh);
    ImGui::Text("RPM: %.0f", car.rpm);
    if (!warning.empty())
      ImGui::TextColored(kWarningRed, "%s", warning.c_str());
    ImGui::EndGroup();

    drawRevBar(car);
  }
  // ImGui wants End after every Begin, even one that returned false, so it stays outside the
  // condition here and in the other windows.
  ImGui::End();
}

void Hud::drawRevBar(const CarReadout& car) {
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, revBarColor(car.rpm));
  // A width of -1 stretches the bar to the right edge of the content, and the empty overlay text
  // replaces ImGui's default percentage.
  ImGui::ProgressBar(car.rpm / kRevScaleRpm, ImVec2(-1.0f, 10.0f), "");
  ImGui::PopStyleColor();
  if (!car.downshift)
    return;
  // Where the needle would jump after a downshift; past the scale's end it waits at the end.
  const ImVec2 min = ImGui::GetItemRectMin();
  // The rectangle belongs to the last item submitted, so no other widget may come between the
  // progress bar and these calls.
  const ImVec2 max = ImGui::GetItemRectMax();
  // The rpm fraction becomes a pixel position: half the scale lands midway along the bar.
  const float x = min.x + (max.x - min.x) * std::clamp(car.downshift->rpm / kRevScaleRpm, 0.0f, 1.0f);
  const ImVec4 color = car.downshift->destroysEngine ? kWarningRed : kRecordGold;
  ImGui::GetWindowDrawList()->AddLine(ImVec2(x, min.y - 3.0f), ImVec2(x, max.y + 3.0f), ImGui::GetColorU32(color),
                                      3.0f);
}

void Hud::drawGameTimer(const ImGuiViewport& viewport, LapTimer& laps, const HotLapReadout& hotLap) {
  // The panel's width of 200 plus a margin of 20 is taken from the right edge: x is 1700 on a
  // viewport 1920 wide at the origin.
  ImGui::SetNextWindowPos(ImVec2(viewport.Pos.x + viewport.Size.x - 200.0f - 20.0f, viewport.Pos.y + 20.0f),
                          ImGuiCond_Always, ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(200.0f, 0.0f));
  if (ImGui::Begin("Game Timer", nullptr, kPanelFlags)) {
    ImGui::TextColored(kAccent, "LAP TIME");
    ImGui::Separator();
    ImGui::Text("CUR: %s", lapTimeText(laps.getLapTime()).c_str());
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

    // A running lap may still become the record, so the reset waits until the clock stops.
    if (!laps.isLapTimerRunning()) {
      ImGui::Spacing();
      // The button returns true in the frame of the click. The record's row is already drawn by
      // then, so the reset shows there from the next frame.
      if (ImGui::Button("RESET RECORD", ImVec2(-1.0f, 0.0f)))
        laps.resetBestLap();
    }
  }
  ImGui::End();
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
    // Tested before the delta, so a row carried over from the last lap stays dim even when it has
    // one; the signed text still tells ahead from behind.
    if (sector.fromLastLap)
      ImGui::TextColored(kDimmed, "%s", text.c_str());
    else if (sector.delta)
      ImGui::TextColored(deltaColor(*sector.delta), "%s", text.c_str());
    else
      ImGui::TextUnformatted(text.c_str());
  }
  if (hotLap.lapLoss) {
    // TextWrapped takes no colour of its own, so the text colour is pushed around it. Wrapping
    // keeps a long place name inside the fixed panel width.
    ImGui::PushStyleColor(ImGuiCol_Text, kBehind);
    ImGui::TextWrapped("LAP LOST at %s", lapLossText(*hotLap.lapLoss).c_str());
    ImGui::PopStyleColor();
  }
}

void Hud::drawBanners(const ImGuiViewport& viewport, const LapTimer& laps, const CarReadout& car,
                      const HotLapReadout& hotLap) {
  const HudBanners banners = visibleBanners(laps, car.engineFailed);

  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.2f, 0.2f, 0.2f, 0.7f));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 2.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f);

  if (banners.offTrack) {
    ImGui::SetNextWindowPos(ImVec2((viewport.Size.x - 300.0f) * 0.5f + viewport.Pos.x, viewport.Pos.y + 50.0f),
                            ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(300.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_Border, kRedBorder);
    if (ImGui::Begin("OffTrackWarning", nullptr, kPanelFlags)) {
      const float offTrackTime = laps.getOffTrackTime();
      ImGui::SetWindowFontScale(1.5f);
      const char* warning = "OFF TRACK!";
      // The text is measured after the font scale is set, because CalcTextSize uses the current
      // scale; measured earlier, the line would sit off centre.
      ImGui::SetCursorPosX((ImGui::GetWindowWidth() - ImGui::CalcTextSize(warning).x) * 0.5f);
      ImGui::Text("%s", warning);
      ImGui::SetWindowFontScale(1.0f);
      ImGui::Separator();
      // The countdown stops at 0.0 instead of going negative. The bar below runs the other way,
      // filling as the allowance is used up.
      ImGui::Text("Lap Invalid in: %.1fs", std::max(LapTimer::kTrackLimitsAllowance - offTrackTime, 0.0f));
      ImGui::PushStyleColor(ImGuiCol_PlotHistogram, kRecordGold);
      ImGui::ProgressBar(offTrackTime / LapTimer::kTrackLimitsAllowance, ImVec2(-1.0f, 15.0f), "");
      ImGui::PopStyleColor();
    }
    ImGui::End();
    ImGui::PopStyleColor();
  }

  if (banners.lapInvalidated) {
    placeBanner(ImVec2(viewport.Size.x * 0.5f, 150.0f));
    ImGui::PushStyleColor(ImGuiCol_Border, kRedBorder);
    if (ImGui::Begin("InvalidBanner", nullptr, kBannerFlags)) {
      ImGui::SetWindowFontScale(2.0f);
      ImGui::TextUnformatted("LAP INVALIDATED");
      ImGui::SetWindowFontScale(1.0f);
      // The reason is optional; without it the banner is the headline alone.
      if (hotLap.lapLoss)
        ImGui::TextUnformatted(lapLossText(*hotLap.lapLoss).c_str());
    }
    ImGui::End();
    ImGui::PopStyleColor();
  }

  if (banners.engineFailure) {
    // Centred 70 pixels below the invalidated banner, as both can be up together. It has no timer
    // and stays while the readout reports a failed engine.
    placeBanner(ImVec2(viewport.Size.x * 0.5f, 220.0f));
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
    placeBanner(ImVec2(viewport.Size.x * 0.5f, viewport.Size.y * 0.3f));
    // Follows the same validity test as finishBannerText, so the border and the text agree.
    ImGui::PushStyleColor(ImGuiCol_Border, laps.isLapValid() ? kGreenBorder : kRedBorder);
    if (ImGui::Begin("FinishBanner", nullptr, kBannerFlags)) {
      ImGui::SetWindowFontScale(2.5f);
      ImGui::TextUnformatted(finishBannerText(laps).c_str());
      ImGui::SetWindowFontScale(1.0f);
    }
    ImGui::End();
    ImGui::PopStyleColor();
  }

  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
}

} // namespace orvo
