/*
 * Decides for each frame which of the pause menu, the telemetry, controls and replay pages and the
 * live display are drawn, and returns as requests what is left to the caller, such as opening or
 * closing a replay. The open flags tie the pages together: the menu raises them, draw drops them
 * once the game is no longer paused, and the replay's panel and keys can flip the telemetry one.
 */
#include "RaceOverlay.h"

#include "InputDisplay.h"
#include "game/controls/Rebinding.h"
#include "game/race/RaceSession.h"
#include "game/sound/RaceSound.h"
#include "game/view/RaceView.h"

namespace orvo {

namespace {

// What the player opens from the pause menu: the newest lap finished (or the one under way), against
// the fastest.
ReplayOpening menuReplay(const Replays& replays) {
  // With laps 1 to 3 finished and lap 2 the fastest, this opens lap 3 against the fastest. Were
  // lap 3 itself the fastest, it would open with no lap to compare, not against itself.
  const int lap = replays.lastComplete() ? replays.lastComplete()->number : Replays::kThisLap;
  const bool fastestIsAnother = replays.fastest() && replays.fastest() != replays.lastComplete();
  return {.lapKey = lap, .comparedKey = fastestIsAnother ? Replays::kFastestLap : Replays::kNoLap};
}

OverlayRequests fromPanel(const ReplayRequests& panel, bool& telemetryOpen) {
  // The telemetry request is settled here on the overlay's own flag; only the close request goes
  // on to the caller.
  if (panel.telemetry)
    telemetryOpen = !telemetryOpen;
  return {.closeReplay = panel.close};
}

} // namespace

RaceOverlay::RaceOverlay(std::filesystem::path configFile, std::filesystem::path exportFile,
                         std::filesystem::path replayFolder, std::shared_ptr<spdlog::logger> logger)
    : pauseMenu(logger), telemetryPage(level::Circuit::race(), logger), controlsPage(configFile, logger),
      replayPanel(std::move(replayFolder), logger), telemetryExport(std::move(exportFile)) {}

void RaceOverlay::showControls(const Controls& controls) {
  // The hint keeps its own words for the default keys and names the player's others.
  const bool defaultShift = controls.bindings.isDefault(ControlAction::ShiftUp);
  hud.setShiftUpNames(
      defaultShift ? "" : inputNames(controls.bindings, ControlAction::ShiftUp, ControlInput::Device::Key),
      defaultShift ? "" : inputNames(controls.bindings, ControlAction::ShiftUp, ControlInput::Device::Button));
}

// The telemetry page has to close here, since draw leaves the replay's panel out while that page
// is open.
void RaceOverlay::replayOpened(const ReplayOpening& opening) {
  replayPanel.opened(opening.lapKey, opening.comparedKey);
  telemetryOpen = false;
}

OverlayRequests RaceOverlay::replayKey(const SDL_KeyboardEvent& key, ReplayViewer& replay) {
  // Over the replay, the telemetry page closes with the replay's keys for it.
  if (telemetryOpen) {
    // Key repeats are ignored, so only a fresh press closes the page. Other keys are swallowed as
    // well and do not reach the replay's panel.
    if (key.down && !key.repeat && (key.scancode == SDL_SCANCODE_ESCAPE || key.scancode == SDL_SCANCODE_T))
      telemetryOpen = false;
    return {};
  }
  return fromPanel(replayPanel.onKey(key, replay.getPlayback()), telemetryOpen);
}

OverlayRequests RaceOverlay::draw(RaceSession& session, RaceView& view, RaceSound& sound, Settings& settings,
                                  Controls& controls, bool& paused, ReplayViewer& replay) {
  const HudView seenFrom = view.isFreeCameraActive() ? HudView::Free
                           : thirdPersonView         ? HudView::Chase
                                                     : HudView::Cockpit;
  const HudLayout layout = HudLayout::ofMainViewport(seenFrom);
  // Has to live until draw returns: its destructor restores ImGui's font and spacing on the early
  // return for a replay too.
  const ScaledText scaledText(layout);
  Race& race = session.getRace();
  OverlayRequests requests;
  // The telemetry, controls and replay pages take the pause menu's place while open.
  telemetryOpen = telemetryOpen && paused;
  // Resuming clears the flags themselves, so the next pause starts at the menu and not at a page
  // left open.
  controlsOpen = controlsOpen && paused;
  const std::filesystem::path& csv = session.getTelemetryOut();
  telemetryPage.setCursor(replay.isOpen() ? std::optional(replay.getShown().lap.distance) : std::nullopt);
  telemetryPage.draw(telemetryOpen, race.getTelemetry(), csv.empty() ? telemetryExport : csv);
  // Handled ahead of the replay's early return, so a click counts whether or not a replay is
  // already open.
  if (const std::optional<float> clicked = telemetryPage.takeClickedDistance()) {
    requests.openReplay = ReplayOpening{.lapKey = telemetryPage.getLapKey(),
                                        .comparedKey = telemetryPage.getReferenceKey(),
                                        .distance = clicked,
                                        .play = false};
  }
  if (replay.isOpen()) {
    // Only closeReplay is taken from the panel's result; assigning the whole result would wipe an
    // openReplay set by the click above.
    if (!telemetryOpen)
      requests.closeReplay = fromPanel(replayPanel.draw(layout, replay.getPlayback(), replay.getShown(), race.getReplays()),
                                           telemetryOpen)
                                 .closeReplay;
    return requests;
  }
  const bool controlsChanged = controlsPage.draw(controlsOpen, controls, race.getState().car.controls.steering);
  // The pages have had their turn by now, so a button pressed in the menu shows its page on the
  // next frame.
  if (!telemetryOpen && !controlsOpen)
    pauseMenu.draw(layout, paused, settings, thirdPersonView, view.getFollowCamera(), view.ghostShownSwitch(),
                   &inputsShown, &telemetryOpen, &controlsOpen, &replayAsked);
  // Reads and clears the flag in one step, so one press of the button makes one request.
  if (std::exchange(replayAsked, false))
    requests.openReplay = menuReplay(race.getReplays());
  // Read after the menu, so a volume changed there applies within the same frame.
  sound.setVolume(settings.get().volume);
  hud.draw(layout, race.getLapTimer(), CarReadout::of(race.getState().car), HotLapReadout::of(race.getHotLap()));
  if (inputsShown)
    InputDisplay::draw(carSample(race.getState().car));
  // Paused, the menu says what the keys do; the notice would show through it.
  if (session.isWaitingForPlayer() && !paused)
    Hud::drawDemoNotice(layout, inputNames(controls.bindings, ControlAction::Throttle, ControlInput::Device::Key));
  requests.controlsChanged = controlsChanged;
  return requests;
}

} // namespace orvo
