#include "GameLayer.h"

#include "GameCommands.h"
#include "GameLogger.h"
#include "framework/Application.h"
#include "framework/AssetManifest.h"
#include "framework/InputRouting.h"
#include "game/controls/ControlsFile.h"
#include "game/render/QualityProfile.h"
#include "game/replay/ReplayFile.h"
#include "game/view/FrameworkKeys.h"

#include <algorithm>

namespace orvo {

namespace {

// The race's colliders, from the models the view draws.
RaceCollisionMeshes collisionMeshes(const RaceMeshes& meshes) {
  CollisionMesh ground = collisionMesh(*meshes.terrain);
  std::shared_ptr<const ValleyEdge> valley = raceValley(ground, assetPath("heightmap"));
  return {collisionMesh(*meshes.track), std::move(ground), collisionMesh(*meshes.barrier), std::move(valley)};
}

} // namespace

GameLayer::GameLayer(const GameFolders& folders)
    : logger(gameLogger()), settings(Application::get()->getSettings()),
      overlay(folders.settings / kSettingsFile, folders.records / "telemetry.csv",
              replayFolderBeside(folders.records / LapTimer::kRecordFile), logger) {
  Application& application = *Application::get();
  StartupPhases& startup = application.getStartupPhases();
  Scene& scene = *application.getScene();
  const std::shared_ptr<rhi::VulkanContext> context = application.getContext();
  const QualityChoice startQuality =
      chooseQuality(settings.get().quality, context->getDevice()->getProperties().properties.deviceType);
  assets =
      std::make_unique<RaceAssets>(context, scene, startup, qualityProfile(startQuality.quality).dynamicResolution);
  session = std::make_unique<RaceSession>(collisionMeshes(assets->getMeshes()), logger,
                                          folders.records / LapTimer::kRecordFile);
  view = std::make_unique<RaceView>(context, scene, *assets, logger, application.getPassTimer());
  view->getObjects().car->setDriver(
      [&car = session->getRace().getCar()](const SDL_Event& event) { car.onEvent(event); });
  view->show(session->getState(), std::nullopt);
  startup.mark("world");
  assets->finishBake();
  startup.mark("terrain bake wait");
  view->applyQuality(settings.get().quality, context->getDevice()->waitIdle());
  sound = std::make_unique<RaceSound>(logger, settings.get().volume);
  controls = controls_file::load(folders.settings / kSettingsFile, *logger);
  applyControls();
  // The controls page takes the key it waits for before anything else sees it.
  application.grabInput(
      [this](const SDL_Event& event) { return overlay.takeInput(event) || takeReplayKey(event); });
  startup.mark("camera and records");
}

GameLayer::~GameLayer() {
  if (Application* application = Application::get())
    application->grabInput(nullptr);
}

void GameLayer::applyControls() {
  session->getRace().getCar().setControls(controls);
  overlay.showControls(controls);
  applyFrameworkKeys(controls.bindings, *Application::get(), view->getFreeCamera());
}

bool GameLayer::openReplay(const ReplayOpening& opening) {
  if (!replay.open(opening, session->getRace().getReplays()))
    return false;
  paused = true;
  overlay.replayOpened(opening);
  return true;
}

void GameLayer::openReplay(ReplayPlayback::Lap lap, bool play) {
  replay.open(std::move(lap), play);
  paused = true;
  overlay.replayOpened({.lapKey = Replays::kNoLap});
}

bool GameLayer::takeReplayKey(const SDL_Event& event) {
  if (!replay.isOpen() || (event.type != SDL_EVENT_KEY_DOWN && event.type != SDL_EVENT_KEY_UP))
    return false;
  act(overlay.replayKey(event.key, replay));
  return true;
}

void GameLayer::act(const OverlayRequests& requests) {
  if (requests.controlsChanged)
    applyControls();
  if (requests.openReplay)
    openReplay(*requests.openReplay);
  if (requests.closeReplay)
    replay.close(*view, overlay.isThirdPersonView());
}

void GameLayer::onEvent(const SDL_Event& event) {
  if (losesInput(event) && session->onInputLost() && !paused) {
    logger->info("Game is now PAUSED (the window lost the keyboard)");
    paused = true;
  }
  // The driving input that takes the car over also drives it.
  session->onPlayerInput(event);
  // A held key repeats; the commands act once per press.
  if (const std::optional<ControlAction> command = pressedAction(event, controls.bindings))
    runGameCommand(*command, {*session, *view, *sound, paused, *logger});
}

void GameLayer::onUpdate(float deltaSeconds) {
  const Listener listener = overlay.isThirdPersonView() ? Listener::Chase : Listener::Cockpit;
  if (replay.isOpen()) {
    const ReplayClock& clock = replay.getPlayback().getClock();
    const RaceState& shown = replay.show(*view, overlay.getReplayView(), Application::get()->getFrameRealSeconds());
    sound->update(shown, {.paused = !clock.isPlaying(), .listener = listener, .rate = clock.getRate()});
    return;
  }
  // The car as the last frame left it; the free camera still hears it from the follow camera's place.
  sound->update(session->getState(), {.paused = paused, .listener = listener});
  // The application clamps a slow frame's time to 0.1 s; the race keeps to the real time (its loop
  // has a cap of its own for stalls). Outside the application's loop only the given time is known.
  if (!paused)
    session->advance(std::max(deltaSeconds, Application::get()->getFrameRealSeconds()));
  // Paused, the menu's switch still shows or hides the ghost at once.
  view->show(session->getState(), session->getRace().getHotLap().getGhostPose());
  if (!paused)
    view->updateParkedCamera(deltaSeconds);
}

void GameLayer::onRender(FrameContext& frame) {
  view->render(frame, settings.get().quality);
}

void GameLayer::onImGui() {
  act(overlay.draw(*session, *view, *sound, settings, controls, paused, replay));
}

} // namespace orvo
