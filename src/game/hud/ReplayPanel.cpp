/*
 * Draws the lap clock at the top of the screen and the control bar along the bottom, and turns
 * clicks and keys into calls on the playback it is handed. The buttons and the keys act on the
 * same clock, so neither needs to know about the other. What the panel cannot do itself, closing
 * the replay and opening the telemetry, goes back to the caller in ReplayRequests. Between frames
 * it remembers the camera, the keys of the two laps and the outcome of the last save. The caller
 * must report a newly opened replay through opened, or the lists would go on naming the previous
 * laps.
 */
#include "ReplayPanel.h"

#include "Hud.h"
#include "Palette.h"
#include "game/core/Speed.h"
#include "game/replay/ReplayFile.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <imgui.h>

#include <array>
#include <chrono>
#include <cmath>

namespace orvo {

namespace {

// The names below run parallel to these rates: one index from the speed list is used for both, so
// a rate added here needs its name at the same place there.
constexpr std::array kRates{0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
constexpr std::array kRateNames{"1/4x", "1/2x", "1x", "2x", "4x"};
// The position in this list is cast straight to ReplayView, and in the next one to
// ReplayAlignment, so both must keep the order of the enum's values.
constexpr std::array kViewNames{"TRACKSIDE", "CHASE", "COCKPIT", "FREE"};
constexpr std::array kAlignmentNames{"BY DISTANCE", "BY TIME"};

// A lap without a time is still labelled: "LAP 3" driven by the autopilot and never timed gives
// "LAP 3 untimed (autopilot)".
std::string lapLabel(const ReplayLap& lap, const char* name) {
  const std::string time = lap.lapTime ? lapTimeText(*lap.lapTime) : "untimed";
  return fmt::format("{} {}{}", name, time, lap.autopilot ? " (autopilot)" : "");
}

// Returns true only when the pick differs from the lap already chosen, so callers do not switch
// the playback for a repeated pick. A key that is no longer offered shows "-" and is kept until
// the player picks another.
bool choiceCombo(const char* label, const std::vector<ReplayChoice>& choices, int& key) {
  const auto current = std::ranges::find(choices, key, &ReplayChoice::key);
  bool changed = false;
  if (ImGui::BeginCombo(label, current != choices.end() ? current->label.c_str() : "-")) {
    for (const ReplayChoice& choice : choices) {
      if (ImGui::Selectable(choice.label.c_str(), choice.key == key)) {
        // Compared before the key is overwritten; the other way round, no change would ever be
        // seen.
        changed = choice.key != key;
        key = choice.key;
      }
    }
    ImGui::EndCombo();
  }
  return changed;
}

// Gives a valid index for a rate that is not in the table too. The strict comparison keeps the
// slower rate on a tie: 0.75 is 0.25 away from both 0.5 and 1.0, and the result is index 1,
// "1/2x".
size_t rateIndex(float rate) {
  size_t nearest = 0;
  for (size_t i = 0; i < kRates.size(); ++i)
    if (std::abs(kRates[i] - rate) < std::abs(kRates[nearest] - rate))
      nearest = i;
  return nearest;
}

} // namespace

// The key is what ties an entry to its lap: the panel stores it and hands it to Replays::choose.
// Kept laps use their own number, the others the constants of Replays. A kind of lap that does not
// exist yet is left out, so the list can be empty.
std::vector<ReplayChoice> replayChoices(const Replays& replays) {
  std::vector<ReplayChoice> choices;
  if (replays.getCurrentLap() != nullptr)
    choices.push_back({Replays::kThisLap, fmt::format("LAP {} so far", replays.getCurrentLap()->number)});
  if (replays.fastest())
    choices.push_back({Replays::kFastestLap, lapLabel(*replays.fastest(), "FASTEST")});
  const auto laps = replays.getLaps();
  for (auto lap = laps.rbegin(); lap != laps.rend(); ++lap)
    choices.push_back({(*lap)->number, lapLabel(**lap, fmt::format("LAP {}", (*lap)->number).c_str())});
  if (replays.getRecord())
    choices.push_back({Replays::kRecordLap, lapLabel(*replays.getRecord(), "RECORD")});
  return choices;
}

ReplayPanel::ReplayPanel(std::filesystem::path savedFolder, std::shared_ptr<spdlog::logger> log)
    : folder(std::move(savedFolder)), logger(std::move(log)) {}

// Changes only what the lists show; the playback is not touched here. The old save message goes,
// which brings the help on the keys back.
void ReplayPanel::opened(int openedLap, int openedCompared) {
  lapKey = openedLap;
  comparedKey = openedCompared;
  saveStatus.clear();
}

ReplayRequests ReplayPanel::draw(const HudLayout& layout, ReplayPlayback& playback, const RaceState& shown,
                                 const Replays& replays) {
  ReplayRequests requests;
  drawClock(layout, playback, shown);
  Hud::drawCarPanel(layout, CarReadout::of(shown.car));

  // Along the bottom, up to the car's panel in the corner.
  const float margin = layout.scaled(HudLayout::kMargin);
  // The layout gives an anchor point, and the pivot says which part of the panel's width lies left
  // of it: an anchor at 1900 with pivot 1 and width 300 puts the left edge at 1600.
  const float carPanelLeft = layout.carData.position.x - layout.carData.pivot.x * layout.carData.width;
  ImGui::SetNextWindowPos(ImVec2(layout.screen.min.x + margin, layout.screen.max.y - margin), ImGuiCond_Always,
                          ImVec2(0.0f, 1.0f));
  // Leaves one margin before the car's panel: with the screen starting at 0, a margin of 20 and
  // that panel at 1600, the bar is 1560 wide. A height of 0 fits the content, and the pivot above
  // makes the bar grow upwards from the bottom margin.
  ImGui::SetNextWindowSize(ImVec2(carPanelLeft - margin - (layout.screen.min.x + margin), 0.0f));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.05f, 0.05f, 0.05f, 0.85f));
  ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.0f, 1.0f, 0.8f, 0.5f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, layout.scaled(8.0f));
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                      ImGuiWindowFlags_AlwaysAutoResize;
  if (ImGui::Begin(kWindowName, nullptr, kFlags)) {
    drawTimeline(playback);
    drawTransport(playback);
    ImGui::SameLine();
    drawChoices(playback, replays);
    if (ImGui::Button("SAVE REPLAY")) {
      // Writes the lap being watched, not the one it is compared with, and does so within this
      // frame.
      const auto saved = save(playback.getLap());
      saveStatus = saved ? fmt::format("Saved to {}", saved->string()) : saved.error();
    }
    ImGui::SameLine();
    requests.telemetry = ImGui::Button("TELEMETRY");
    ImGui::SameLine();
    requests.close = ImGui::Button("BACK");
    ImGui::SameLine();
    // Passed through "%s" because a path or an error text may contain a percent sign, which would
    // otherwise be read as a format.
    ImGui::TextDisabled("%s", saveStatus.empty() ? kKeysHelp : saveStatus.c_str());
  }
  // ImGui wants End after every Begin, even one that returned false, so it stands outside the
  // condition, unlike EndCombo.
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(2);
  return requests;
}

void ReplayPanel::drawClock(const HudLayout& layout, const ReplayPlayback& playback, const RaceState& shown) {
  ImGui::SetNextWindowPos(ImVec2(0.5f * (layout.screen.min.x + layout.screen.max.x),
                                 layout.screen.min.y + layout.scaled(HudLayout::kMargin)),
                          ImGuiCond_Always, ImVec2(0.5f, 0.0f));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.05f, 0.05f, 0.05f, 0.7f));
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoInputs |
                                      ImGuiWindowFlags_AlwaysAutoResize;
  if (ImGui::Begin("ReplayClock", nullptr, kFlags)) {
    const ReplayLap& lap = playback.getLap();
    ImGui::TextColored(kAccent, "REPLAY  %s", lapLabel(lap, fmt::format("LAP {}", lap.number).c_str()).c_str());
    ImGui::SetWindowFontScale(2.0f);
    ImGui::TextUnformatted(lapTimeText(playback.getClock().getTime()).c_str());
    ImGui::SetWindowFontScale(1.0f);
    // The distance comes from the moment shown, while the time and the rate come from the clock.
    ImGui::Text("%.0f m   %s", shown.lap.distance, kRateNames[rateIndex(playback.getClock().getRate())]);
    if (const auto delta = playback.delta()) {
      ImGui::SameLine();
      ImGui::TextColored(deltaColor(*delta), "   %s", deltaText(*delta).c_str());
    }
  }
  ImGui::End();
  ImGui::PopStyleColor();
}

// The slider works on a copy of the time, and the clock moves only through seek when the player
// drags. The lap time stands in for the slider's number format; it is built before the slider
// runs, so during a drag it shows the time from before this frame's move.
void ReplayPanel::drawTimeline(ReplayPlayback& playback) {
  ReplayClock& clock = playback.getClock();
  float time = clock.getTime();
  ImGui::SetNextItemWidth(-1.0f);
  if (ImGui::SliderFloat("##Timeline", &time, 0.0f, clock.getDuration(), lapTimeText(time).c_str()))
    clock.seek(time);
}

// Steps and skips use the same amounts as the keys in onKey; change them together. Skips near the
// ends are passed on as computed: at 3 s, "<<" asks seek for -2 s.
void ReplayPanel::drawTransport(ReplayPlayback& playback) {
  ReplayClock& clock = playback.getClock();
  if (ImGui::Button("|<"))
    clock.seek(0.0f);
  ImGui::SameLine();
  if (ImGui::Button("<<"))
    clock.seek(clock.getTime() - kSkipSeconds);
  ImGui::SameLine();
  if (ImGui::Button("<|"))
    clock.step(-1, ReplayLap::kInterval);
  ImGui::SameLine();
  // The fixed width keeps the buttons after it in place when the label changes between PLAY and
  // PAUSE.
  if (ImGui::Button(clock.isPlaying() ? "PAUSE" : "PLAY", ImVec2(ImGui::GetFontSize() * 4.0f, 0.0f)))
    clock.togglePlay();
  ImGui::SameLine();
  if (ImGui::Button("|>"))
    clock.step(1, ReplayLap::kInterval);
  ImGui::SameLine();
  if (ImGui::Button(">>"))
    clock.seek(clock.getTime() + kSkipSeconds);
  ImGui::SameLine();
  int rate = static_cast<int>(rateIndex(clock.getRate()));
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 4.0f);
  if (ImGui::Combo("##Rate", &rate, kRateNames.data(), static_cast<int>(kRateNames.size())))
    clock.setRate(kRates[static_cast<size_t>(rate)]);
}

void ReplayPanel::drawChoices(ReplayPlayback& playback, const Replays& replays) {
  int chosenView = static_cast<int>(view);
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 7.0f);
  if (ImGui::Combo("##View", &chosenView, kViewNames.data(), static_cast<int>(kViewNames.size())))
    view = static_cast<ReplayView>(chosenView);
  ImGui::SameLine();

  // Rebuilt in every frame, since laps can be added while the panel is open.
  const std::vector<ReplayChoice> choices = replayChoices(replays);
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 11.0f);
  if (choiceCombo("##Lap", choices, lapKey))
    playback.watch(replays.choose(lapKey));
  ImGui::SameLine();
  ImGui::TextUnformatted("AGAINST");
  ImGui::SameLine();
  // The same laps with an entry in front that turns the comparison off; its key goes through
  // choose like the others.
  std::vector<ReplayChoice> compared = choices;
  compared.insert(compared.begin(), {Replays::kNoLap, "NONE"});
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 11.0f);
  if (choiceCombo("##Against", compared, comparedKey))
    playback.compareWith(replays.choose(comparedKey));
  ImGui::SameLine();
  int alignment = static_cast<int>(playback.getAlignment());
  ImGui::SetNextItemWidth(ImGui::GetFontSize() * 7.0f);
  if (ImGui::Combo("##Align", &alignment, kAlignmentNames.data(), static_cast<int>(kAlignmentNames.size())))
    playback.setAlignment(static_cast<ReplayAlignment>(alignment));
}

// Releases do nothing. A held key repeats for stepping, skipping and speed, but whatever toggles,
// cycles or asks something of the game ignores repeats, or holding Space would flip between play
// and pause.
ReplayRequests ReplayPanel::onKey(const SDL_KeyboardEvent& key, ReplayPlayback& playback) {
  ReplayRequests requests;
  if (!key.down)
    return requests;
  ReplayClock& clock = playback.getClock();
  switch (key.scancode) {
  case SDL_SCANCODE_SPACE:
    if (!key.repeat)
      clock.togglePlay();
    break;
  case SDL_SCANCODE_LEFT:
    clock.step(-1, ReplayLap::kInterval);
    break;
  case SDL_SCANCODE_RIGHT:
    clock.step(1, ReplayLap::kInterval);
    break;
  case SDL_SCANCODE_PAGEUP:
    clock.seek(clock.getTime() - kSkipSeconds);
    break;
  case SDL_SCANCODE_PAGEDOWN:
    clock.seek(clock.getTime() + kSkipSeconds);
    break;
  case SDL_SCANCODE_HOME:
    clock.seek(0.0f);
    break;
  case SDL_SCANCODE_END:
    clock.seek(clock.getDuration());
    break;
  case SDL_SCANCODE_UP:
    clock.faster();
    break;
  case SDL_SCANCODE_DOWN:
    clock.slower();
    break;
  case SDL_SCANCODE_C:
    // Wraps round at the end of the names: from index 3, (3 + 1) % 4 gives 0, the first camera
    // again.
    if (!key.repeat)
      view = static_cast<ReplayView>((static_cast<int>(view) + 1) % static_cast<int>(kViewNames.size()));
    break;
  case SDL_SCANCODE_T:
    requests.telemetry = !key.repeat;
    break;
  case SDL_SCANCODE_ESCAPE:
    requests.close = !key.repeat;
    break;
  default:
    break;
  }
  return requests;
}

std::expected<std::filesystem::path, std::string> ReplayPanel::save(const ReplayLap& lap) {
  // Cut to whole seconds because %S would otherwise print the fraction too, and the file's name
  // would carry it.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::filesystem::path file = folder / fmt::format("lap-{}-{:%Y%m%d-%H%M%S}.bin", lap.number, now);
  // A failure is both logged and returned, so the panel can show the reason beside its buttons.
  if (auto written = writeReplayFile(file, lap); !written) {
    logger->warn("The replay could not be saved to {} ({})", file.string(), written.error());
    return std::unexpected(fmt::format("Not saved to {}: {}", file.string(), written.error()));
  }
  logger->info("Replay of lap {} saved to {}", lap.number, file.string());
  return file;
}

} // namespace orvo
