#include "RaceOverlay.h"

#include "InputDisplay.h"
#include "game/race/RaceSession.h"
#include "game/sound/RaceSound.h"
#include "game/view/RaceView.h"

namespace orvo {

RaceOverlay::RaceOverlay(std::filesystem::path configFile, std::filesystem::path exportFile,
                         std::shared_ptr<spdlog::logger> logger)
    : pauseMenu(std::move(configFile), logger), telemetryPage(level::Circuit::race(), logger),
      telemetryExport(std::move(exportFile)) {}

void RaceOverlay::draw(RaceSession& session, RaceView& view, RaceSound& sound, VideoSettings& video, bool& paused) {
  const HudView seenFrom = view.isFreeCameraActive() ? HudView::Free
                           : thirdPersonView         ? HudView::Chase
                                                     : HudView::Cockpit;
  const HudLayout layout = HudLayout::ofMainViewport(seenFrom);
  const ScaledText scaledText(layout);
  Race& race = session.getRace();
  // The telemetry page takes the pause menu's place while it is open.
  telemetryOpen = telemetryOpen && paused;
  const std::filesystem::path& csv = session.getTelemetryOut();
  telemetryPage.draw(telemetryOpen, race.getTelemetry(), csv.empty() ? telemetryExport : csv);
  if (!telemetryOpen)
    pauseMenu.draw(layout, paused, video, thirdPersonView, view.getFollowCamera(), view.ghostShownSwitch(),
                   &inputsShown, &telemetryOpen);
  sound.setVolume(video.volume);
  hud.draw(layout, race.getLapTimer(), CarReadout::of(race.getState().car), HotLapReadout::of(race.getHotLap()));
  if (inputsShown)
    InputDisplay::draw(carSample(race.getState().car));
  if (session.isWaitingForPlayer())
    Hud::drawDemoNotice(layout);
}

} // namespace orvo
