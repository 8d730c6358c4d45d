#include "GameLayer.h"

#include "GameLogger.h"
#include "framework/Application.h"
#include "framework/AssetManifest.h"
#include "framework/InputRouting.h"
#include "game/controls/ControlsFile.h"
#include "game/render/QualityProfile.h"
#include "game/view/FrameworkKeys.h"

#include <algorithm>

namespace orvo {

namespace {

bool isPlayerInput(const SDL_Event& event) {
  return isFreshKeyDown(event) || event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
}

// The race's colliders, from the models the view draws.
RaceCollisionMeshes collisionMeshes(const RaceMeshes& meshes) {
  CollisionMesh ground = collisionMesh(*meshes.terrain);
  std::shared_ptr<const ValleyEdge> valley = raceValley(ground, assetPath("heightmap"));
  return {collisionMesh(*meshes.track), std::move(ground), collisionMesh(*meshes.barrier), std::move(valley)};
}

} // namespace

GameLayer::GameLayer(const GameFolders& folders)
    : logger(gameLogger()), settings(Application::get()->getSettings()),
      overlay(folders.settings / kSettingsFile, folders.records / "telemetry.csv", logger) {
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
  application.grabInput([this](const SDL_Event& event) { return overlay.takeInput(event); });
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

void GameLayer::onEvent(const SDL_Event& event) {
  // The key that takes the car over also does what it always does.
  if (isPlayerInput(event))
    session->onPlayerInput();
  // A held key repeats; the commands act once per press.
  if (const std::optional<ControlAction> command = pressedAction(event, controls.bindings))
    runCommand(*command);
}

void GameLayer::runCommand(ControlAction command) {
  switch (command) {
  case ControlAction::Culling:
    view->toggleFrustumCulling();
    break;
  case ControlAction::Camera:
    view->toggleFreeCamera(session->getState().car.body);
    break;
  case ControlAction::Pause:
    PauseMenu::escape(paused);
    logger->info("Game is now {}", paused ? "PAUSED" : "UNPAUSED");
    break;
  case ControlAction::Wireframe:
    view->toggleWireframe();
    break;
  case ControlAction::Reset:
    session->getRace().manualReset();
    break;
  case ControlAction::QuickRestart:
    session->getRace().quickRestart();
    break;
  case ControlAction::LapClock:
    session->getRace().getLapTimer().toggleTimer();
    break;
  case ControlAction::Mute:
    sound->toggleMute();
    break;
  default:
    break;
  }
}

void GameLayer::onUpdate(float deltaSeconds) {
  // The car as the last frame left it; the free camera still hears it from the follow camera's place.
  sound->update(session->getState(),
                {.paused = paused, .listener = overlay.isThirdPersonView() ? Listener::Chase : Listener::Cockpit});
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
  if (overlay.draw(*session, *view, *sound, settings, controls, paused))
    applyControls();
}

} // namespace orvo
