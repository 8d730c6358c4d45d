#include "RaceOverlay.h"

#include "InputDisplay.h"
#include "game/controls/Rebinding.h"
#include "game/race/RaceSession.h"
#include "game/sound/RaceSound.h"
#include "game/view/RaceView.h"

namespace orvo {

RaceOverlay::RaceOverlay(std::filesystem::path configFile, std::filesystem::path exportFile,
                         std::shared_ptr<spdlog::logger> logger)
    : pauseMenu(logger), telemetryPage(level::Circuit::race(), logger), controlsPage(configFile, logger),
      telemetryExport(std::move(exportFile)) {}

void RaceOverlay::showControls(const Controls& controls) {
  // The hint keeps its own words for the default keys and names the player's others.
  const bool defaultShift = controls.bindings.isDefault(ControlAction::ShiftUp);
  hud.setShiftUpNames(
      defaultShift ? "" : inputNames(controls.bindings, ControlAction::ShiftUp, ControlInput::Device::Key),
      defaultShift ? "" : inputNames(controls.bindings, ControlAction::ShiftUp, ControlInput::Device::Button));
}

bool RaceOverlay::draw(RaceSession& session, RaceView& view, RaceSound& sound, Settings& settings, Controls& controls,
                       bool& paused) {
  const HudView seenFrom = view.isFreeCameraActive() ? HudView::Free
                           : thirdPersonView         ? HudView::Chase
                                                     : HudView::Cockpit;
  const HudLayout layout = HudLayout::ofMainViewport(seenFrom);
  const ScaledText scaledText(layout);
  Race& race = session.getRace();
  // The telemetry and controls pages take the pause menu's place while open.
  telemetryOpen = telemetryOpen && paused;
  controlsOpen = controlsOpen && paused;
  const std::filesystem::path& csv = session.getTelemetryOut();
  telemetryPage.draw(telemetryOpen, race.getTelemetry(), csv.empty() ? telemetryExport : csv);
  const bool controlsChanged = controlsPage.draw(controlsOpen, controls, race.getState().car.controls.steering);
  if (!telemetryOpen && !controlsOpen)
    pauseMenu.draw(layout, paused, settings, thirdPersonView, view.getFollowCamera(), view.ghostShownSwitch(),
                   &inputsShown, &telemetryOpen, &controlsOpen);
  sound.setVolume(settings.get().volume);
  hud.draw(layout, race.getLapTimer(), CarReadout::of(race.getState().car), HotLapReadout::of(race.getHotLap()));
  if (inputsShown)
    InputDisplay::draw(carSample(race.getState().car));
  if (session.isWaitingForPlayer())
    Hud::drawDemoNotice(layout, inputNames(controls.bindings, ControlAction::Throttle, ControlInput::Device::Key));
  return controlsChanged;
}

} // namespace orvo
