/*
 * Turns one command into one call on the race, view, sound or pause flag; the targets are
 * references, so the caller's own objects change.
 */
#include "GameCommands.h"

#include "game/hud/PauseMenu.h"
#include "game/race/RaceSession.h"
#include "game/sound/RaceSound.h"
#include "game/view/RaceView.h"

namespace orvo {

void runGameCommand(ControlAction command, const GameCommandTargets& targets) {
  Race& race = targets.session.getRace();
  switch (command) {
  case ControlAction::Culling:
    targets.view.toggleFrustumCulling();
    break;
  case ControlAction::Camera:
    // The view gets the car's body as the race state holds it at the moment of the press.
    targets.view.toggleFreeCamera(race.getState().car.body);
    break;
  case ControlAction::Pause:
    PauseMenu::escape(targets.paused);
    // Read after the escape call, so the line reports the resulting state.
    targets.logger.info("Game is now {}", targets.paused ? "PAUSED" : "UNPAUSED");
    break;
  case ControlAction::Wireframe:
    targets.view.toggleWireframe();
    break;
  case ControlAction::Reset:
    race.manualReset();
    break;
  case ControlAction::QuickRestart:
    race.quickRestart();
    break;
  case ControlAction::LapClock:
    race.getLapTimer().toggleTimer();
    break;
  case ControlAction::Mute:
    targets.sound.toggleMute();
    break;
  default:
    break;
  }
}

} // namespace orvo
