#include "GameLayer.h"

#include "GameLogger.h"
#include "framework/Application.h"
#include "framework/AssetManifest.h"
#include "framework/Cube.h"
#include "framework/DebugCamera.h"
#include "framework/InputRouting.h"
#include "framework/Models.h"
#include "framework/rhi/SwapchainPass.h"
#include "game/controls/ControlsFile.h"
#include "game/controls/FrameworkKeys.h"
#include "game/level/LevelData.h"
#include "game/render/QualityProfile.h"
#include "game/render/TerrainBake.h"
#include "game/render/TerrainGrid.h"
#include "game/telemetry/InputDisplay.h"
#include "game/telemetry/TelemetryCsv.h"

#include <algorithm>
#include <future>
#include <optional>
#include <string_view>
#include <utility>

namespace orvo {

namespace {

const char* onOff(bool on) {
  return on ? "ON" : "OFF";
}

bool isPlayerInput(const SDL_Event& event) {
  return isFreshKeyDown(event) || event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
}

// Where the free camera starts, in the car's frame: behind it (the car faces -Z) and above.
constexpr glm::vec3 kFreeCameraFromCar{0.0f, 4.0f, 10.0f};

template <class T, class... Arguments>
std::shared_ptr<T> uploaded(const rhi::VulkanContext& context, Arguments... arguments) {
  auto model = std::make_shared<T>(arguments...);
  model->init(&context);
  return model;
}

} // namespace

GameLayer::GameLayer()
    : scene(Application::get()->getScene()), context(Application::get()->getContext()), logger(gameLogger()),
      videoSettings(Application::get()->getVideoSettings()) {
  // Each step is handed what the steps before it made, so they cannot run out of order.
  StartupPhases& startup = Application::get()->getStartupPhases();
  meshes = loadModels();
  startup.mark("models");
  std::unique_ptr<RaceTextures> loadedTextures = loadTextures(meshes);
  startup.mark("textures");
  // A pipeline needs only the layouts of the sets it binds, so the race's pipelines (and the
  // upscaler, where the setting draws through it) are compiled on other threads while the shadow
  // map is made and the bake is started; the sets are written meanwhile.
  loadedTextures->buildTextureArray();
  std::future<RacePipelines> racePipelines =
      std::async(std::launch::async, createRacePipelines, pipelineInputs(*loadedTextures));
  std::future<std::unique_ptr<Upscaler>> upscaler = startUpscaler();
  // The scene's sets are complete before the bake binds them: no set may change while the GPU
  // may still be reading it.
  auto shadows = std::make_unique<ShadowMap>(context, *scene);
  const std::shared_ptr<rhi::Descriptor> sceneSets = sceneSetsWithShadows(*shadows);
  // The bake runs on the GPU while the pipelines and the world are made; it is waited for before
  // the first frame.
  std::optional<TerrainShadowBake> bake = bakeTerrainShadow(*loadedTextures, meshes.terrainGrid, sceneSets);
  startup.mark("terrain bake");
  if (bake)
    loadedTextures->setTerrainShadow(bake->image());
  pipelines = racePipelines.get();
  textures = std::move(loadedTextures);
  shadowMap = std::move(shadows);
  startup.mark("pipelines");

  const RaceObjects objects = placeRaceObjects(
      [this](std::unique_ptr<GameObject> object) { return scene->addObject(std::move(object)); }, meshes, pipelines);
  CollisionMesh ground = collisionMesh(*meshes.terrain);
  std::shared_ptr<const ValleyEdge> valley = raceValley(ground, assetPath("heightmap"));
  race = std::make_unique<Race>(objects,
                                RaceCollisionMeshes{collisionMesh(*meshes.track), std::move(ground),
                                                    collisionMesh(*meshes.barrier), std::move(valley)},
                                logger);
  raceLoop = std::make_unique<RaceLoop>(*race);
  auto ghost = std::make_unique<GhostCarObject>(
      GameObjectCreateInfo{.pipeline = pipelines.ghost, .mesh = meshes.car, .name = GhostCarObject::kName},
      std::vector<const RaceObject*>{objects.car, objects.wheels[0], objects.wheels[1], objects.wheels[2],
                                     objects.wheels[3]});
  renderer = std::make_unique<RaceRenderer>(RaceRenderer::Parts{.context = context,
                                                                .scene = scene,
                                                                .shadowMap = shadowMap.get(),
                                                                .pipelines = pipelines,
                                                                .sun = objects.sun,
                                                                .mountains = objects.mountainTerrain,
                                                                .sky = objects.skybox,
                                                                .ghost = ghost.get(),
                                                                .passTimer = &Application::get()->getPassTimer(),
                                                                .upscaler = upscaler.valid() ? upscaler.get() : nullptr,
                                                                .logger = logger});
  ghostCar = std::move(ghost);
  startup.mark("world");

  if (bake)
    globalTerrainShadowMap = std::move(*bake).finish();
  startup.mark("terrain bake wait");
  applyQuality(context->getDevice()->waitIdle());

  const float aspect = context->getSwapchain().getAspectRatio();
  auto follow = std::make_unique<FirstPersonCamera>(aspect, objects.car, 45.0f, 0.01f, 2048.0f);
  followCamera = follow.get();
  scene->setCamera(std::move(follow));
  auto debug = std::make_unique<DebugCamera>(aspect);
  debugCamera = debug.get();
  parkedDebugCamera = std::move(debug);

  race->getLapTimer().loadHighscore();
  race->getHotLap().loadGhost();
  sound = std::make_unique<RaceSound>(logger, videoSettings.volume);
  race->getTelemetry().loadRecord();
  controls = controls_file::load(kSettingsFile, *logger);
  applyControls();
  // The controls page takes the key it waits for before anything else sees it.
  Application::get()->grabInput([this](const SDL_Event& event) { return controlsPage.takeInput(event); });
  startup.mark("camera and records");
}

RaceMeshes GameLayer::loadModels() const {
  RaceMeshes loaded;
  loaded.cube = uploaded<Cube>(*context);
  loaded.terrainGrid =
      uploaded<TerrainGrid>(*context, level::kMountainGridSize, level::kMountainGridSize, 1.0f, kMountainCellsPerPatch);
  loaded.car = uploaded<Car>(*context);
  loaded.frontLeft = uploaded<FrontLeft>(*context);
  loaded.frontRight = uploaded<FrontRight>(*context);
  loaded.rearLeft = uploaded<RearLeft>(*context);
  loaded.rearRight = uploaded<RearRight>(*context);
  loaded.track = uploaded<Track>(*context);
  loaded.terrain = uploaded<Terrain>(*context);
  loaded.board = uploaded<FirstBoard>(*context);
  loaded.steeringWheel = uploaded<SteeringWheel>(*context);
  loaded.barrier = uploaded<Barrier>(*context);
  loaded.cockpit = uploaded<Cockpit>(*context);
  // Read for its texture only: every board is drawn with the 100 m board's mesh.
  loaded.fiftyMetreBoard = std::make_shared<SecondBoard>();
  return loaded;
}

std::unique_ptr<RaceTextures> GameLayer::loadTextures(const RaceMeshes& models) const {
  auto loaded = std::make_unique<RaceTextures>(context);
  for (const auto& model : {models.frontLeft, models.car, models.track, models.terrain, models.board,
                            models.fiftyMetreBoard, models.barrier, models.cockpit, models.steeringWheel})
    loaded->loadModelTexture(*model);
  // Each file under the name the texture array and the terrain pipelines know it by.
  constexpr std::pair<std::string_view, const char*> files[] = {
      {assetPath("steering wheel texture 1"), "steering wheel 1"},
      {assetPath("steering wheel texture 2"), "steering wheel 2"},
      {assetPath("steering wheel texture 3"), "steering wheel 3"},
      {assetPath("steering wheel texture 4"), "steering wheel 4"},
      {assetPath("steering wheel texture 5"), "steering wheel 5"},
      {assetPath("steering wheel texture 6"), "steering wheel 6"},
      {assetPath("sun_glow"), "sun_glow"},
      {assetPath("flare_halo"), "flare_halo"},
      {assetPath("flare_ghost"), "flare_ghost"},
      {assetPath("flare_halo_rgb"), "flare_halo_rgb"}};
  for (const auto& [path, name] : files)
    loaded->loadTextureFile(path, name);
  if (!loaded->loadHeightmap(assetPath("heightmap")))
    logger->error("16-Bit Heightmap konnte nicht geladen werden!");
  loaded->loadTextureFile(assetPath("heightmap texture 7"), "heightmap texture");
  loaded->loadCubemap();
  return loaded;
}

std::optional<TerrainShadowBake> GameLayer::bakeTerrainShadow(const RaceTextures& loaded,
                                                              std::shared_ptr<Geometry> terrainGrid,
                                                              std::shared_ptr<rhi::Descriptor> sceneSets) const {
  // Without its height map there are no mountains to draw or to cast a shadow.
  if (!loaded.hasTexture("heightmap"))
    return std::nullopt;
  return std::make_optional<TerrainShadowBake>(
      *context, TerrainBakeInputs{.scene = std::move(sceneSets),
                                  .heightmap = loaded.getDescriptor("heightmap"),
                                  .heightmapTexture = loaded.getDescriptor("heightmap texture"),
                                  .grid = std::move(terrainGrid),
                                  .terrainModel = GameObject(mountainTerrainInfo({}, {})).modelMatrix()});
}

std::shared_ptr<rhi::Descriptor> GameLayer::sceneSetsWithShadows(const ShadowMap& shadows) const {
  scene->setShadowMap(shadows.getImage(), shadows.getSampler());
  return scene->getDescriptor();
}

RacePipelineInputs GameLayer::pipelineInputs(const RaceTextures& loaded) const {
  const bool mountains = loaded.hasTexture("heightmap");
  return {.device = context->getDevice(),
          .colorFormat = context->getSwapchain().getFormat(),
          .scene = scene->getDescriptor(),
          .textureArray = loaded.getTextureArray(),
          .cubemap = loaded.getDescriptor("cubemap"),
          .heightmap = mountains ? loaded.getDescriptor("heightmap") : nullptr,
          .heightmapTexture = loaded.getDescriptor("heightmap texture")};
}

QualityChoice GameLayer::askedQualityOnThisDevice() const {
  return chooseQuality(videoSettings.quality, context->getDevice()->getProperties().properties.deviceType);
}

std::future<std::unique_ptr<Upscaler>> GameLayer::startUpscaler() const {
  if (!qualityProfile(askedQualityOnThisDevice().quality).dynamicResolution)
    return {};
  return std::async(std::launch::async, [device = context->getDevice(), format = context->getSwapchain().getFormat()] {
    return std::make_unique<Upscaler>(device, format);
  });
}

GameLayer::~GameLayer() {
  if (Application* application = Application::get())
    application->grabInput(nullptr);
  race->getLapTimer().saveHighscore();
  if (!telemetryOut.empty()) {
    if (auto written = writeTelemetryCsv(telemetryOut, race->getTelemetry().getLaps()); !written)
      logger->error("{}", written.error());
    else
      logger->info("Telemetry of {}", lapsWrittenText(race->getTelemetry().getLaps().size(), telemetryOut));
  }
  // The physics world goes with the race; the scene keeps owning the objects.
  race.reset();
}

void GameLayer::engageAutopilot(bool handOverOnInput) {
  autopilot = std::make_unique<Autopilot>(race->getCar(), level::Circuit::race());
  raceLoop->setDriver([pilot = autopilot.get()](float stepSeconds) { pilot->drive(stepSeconds); });
  autopilotHandsOver = handOverOnInput;
  race->getLapTimer().keepRecords(false);
  logger->info("The autopilot is driving{}", handOverOnInput ? ": press any key to take the wheel" : "");
}

void GameLayer::handOverToPlayer() {
  race->getCar().handOver();
  raceLoop->setDriver(nullptr);
  autopilot.reset();
  race->getLapTimer().keepRecords(true);
  logger->info("The car is yours");
}

void GameLayer::onEvent(const SDL_Event& event) {
  // The key that takes the car over also does what it always does.
  if (autopilot && autopilotHandsOver && isPlayerInput(event))
    handOverToPlayer();
  // A held key repeats; the commands below act once per press.
  const std::optional<ControlAction> command = pressedAction(event, controls.bindings);
  if (!command)
    return;
  switch (*command) {
  case ControlAction::Culling:
    frustumCullingEnabled = !frustumCullingEnabled;
    renderer->reportCullingAgain();
    logger->info("Frustum Culling is now {}", onOff(frustumCullingEnabled));
    break;
  case ControlAction::Camera:
    toggleCamera();
    break;
  case ControlAction::Pause:
    PauseMenu::escape(paused);
    logger->info("Game is now {}", paused ? "PAUSED" : "UNPAUSED");
    break;
  case ControlAction::Wireframe:
    wireframeEnabled = !wireframeEnabled;
    race->getObjects().mountainTerrain->setPipeline(wireframeEnabled ? pipelines.terrainWireframe : pipelines.terrain);
    logger->info("Wireframe mode is now {}", onOff(wireframeEnabled));
    break;
  case ControlAction::Reset:
    race->manualReset();
    break;
  case ControlAction::QuickRestart:
    race->quickRestart();
    break;
  case ControlAction::LapClock:
    race->getLapTimer().toggleTimer();
    break;
  case ControlAction::Mute:
    sound->toggleMute();
    break;
  default:
    break;
  }
}

void GameLayer::applyControls() {
  race->getCar().setControls(controls);
  // The hint keeps its own words for the default keys and names the player's others.
  const bool defaultShift = controls.bindings.isDefault(ControlAction::ShiftUp);
  hud.setShiftUpNames(
      defaultShift ? "" : inputNames(controls.bindings, ControlAction::ShiftUp, ControlInput::Device::Key),
      defaultShift ? "" : inputNames(controls.bindings, ControlAction::ShiftUp, ControlInput::Device::Button));
  applyFrameworkKeys(controls.bindings, *Application::get(), *debugCamera);
}

void GameLayer::toggleCamera() {
  if (!debugCameraActive) {
    logger->info("Switching to Debug Camera");
    const CarObject& car = race->getCar();
    debugCamera->lookAt(car.getPosition() + car.getRotation() * kFreeCameraFromCar, car.getPosition());
    parkedFollowCamera = scene->setCamera(std::move(parkedDebugCamera));
  } else {
    logger->info("Switching to Follow Camera");
    parkedDebugCamera = scene->setCamera(std::move(parkedFollowCamera));
  }
  debugCameraActive = !debugCameraActive;
}

void GameLayer::onUpdate(float deltaSeconds) {
  // The car as the last frame left it; the free camera still hears it from the follow camera's place.
  sound->update(*race, deltaSeconds,
                {.paused = paused, .listener = thirdPersonView ? Listener::Chase : Listener::Cockpit});
  if (paused) {
    // The menu's switch shows or hides the ghost at once.
    placeGhost();
    return;
  }
  // The application clamps a slow frame's time to 0.1 s; the race keeps to the real time (its loop
  // has a cap of its own for stalls). Outside the application's loop only the given time is known.
  raceLoop->advance(std::max(deltaSeconds, Application::get()->getFrameRealSeconds()));
  placeGhost();
  // The parked follow camera keeps following the car, so switching back finds it in place.
  if (debugCameraActive && parkedFollowCamera) {
    parkedFollowCamera->onUpdate(deltaSeconds);
    parkedFollowCamera->computeUniform(context->getSwapchain().getAspectRatio());
  }
}

void GameLayer::placeGhost() {
  if (!ghostShown) {
    ghostCar->place(std::nullopt);
    return;
  }
  ghostCar->place(GhostCarObject::visiblePose(race->getHotLap().getGhostPose(), race->getCar().getPosition()));
}

void GameLayer::applyQuality(const rhi::GpuIdle& gpuIdle) {
  // At start-up the setting comes from the file or the command line; later only the pause menu
  // changes it.
  const bool pickedInMenu = qualityApplied && videoSettings.quality != GraphicsQuality::Auto;
  qualityApplied = true;
  appliedAsk = videoSettings.quality;
  const QualityChoice choice = askedQualityOnThisDevice();
  quality = choice.quality;
  const QualityProfile profile = qualityProfile(quality);
  // Before anything of this frame is recorded.
  shadowMap->setResolution(profile.shadowResolution, *scene, gpuIdle);
  scene->setShadowCascades(profile.shadowCascades);
  scene->setCascadeIntervals(profile.cascadeIntervals);
  renderer->applyProfile(profile, gpuIdle);
  textures->setAnisotropicScenery(profile.anisotropicScenery, gpuIdle);
  race->getObjects().mountainTerrain->setEdgePixels(profile.terrainEdgePixels);
  logger->info("Graphics quality: {} on {} ({}){}", qualityName(quality), context->getDevice()->getName(),
               pickedInMenu ? "as picked in the pause menu" : choice.reason,
               quality == GraphicsQuality::Full
                   ? ""
                   : "; quality=full in config.ini or GRAPHICS in the pause menu draws the full picture");
}

void GameLayer::onRender(FrameContext& frame) {
  if (videoSettings.quality != appliedAsk)
    applyQuality(frame.gpuIdle);
  if (!raceDrawn) {
    // A cleared window, left open for the overlay.
    frame.drains += rhi::beginSwapchainRendering(frame.commandBuffer, context->getSwapchain(),
                                                 {.imageIndex = frame.imageIndex});
    frame.windowPassOpen = true;
    return;
  }
  // With the free camera flying, the objects are culled as the parked follow camera sees them.
  ICamera* cullingCamera = debugCameraActive && parkedFollowCamera ? parkedFollowCamera.get() : scene->getCamera();
  renderer->render(frame, {.cullingCamera = cullingCamera, .frustumCulling = frustumCullingEnabled});
  Application::get()->setRenderScale(quality == GraphicsQuality::Full ? std::nullopt
                                                                      : std::optional(renderer->getRenderScale()));
}

HudView GameLayer::hudView() const {
  if (debugCameraActive)
    return HudView::Free;
  return thirdPersonView ? HudView::Chase : HudView::Cockpit;
}

void GameLayer::onImGui() {
  const HudLayout layout = HudLayout::ofMainViewport(hudView());
  const ScaledText scaledText(layout);
  // The telemetry page takes the pause menu's place while it is open.
  telemetryOpen = telemetryOpen && paused;
  controlsOpen = controlsOpen && paused;
  telemetryPage.draw(telemetryOpen, race->getTelemetry(), telemetryOut.empty() ? "telemetry.csv" : telemetryOut);
  if (controlsPage.draw(controlsOpen, controls, race->getCar().getSteering()))
    applyControls();
  if (!telemetryOpen && !controlsOpen)
    pauseMenu.draw(layout, paused, videoSettings, thirdPersonView, followCamera, &ghostShown, &inputsShown,
                   &telemetryOpen, &controlsOpen);
  sound->setVolume(videoSettings.volume);
  hud.draw(layout, race->getLapTimer(), CarReadout::of(race->getCar()), HotLapReadout::of(race->getHotLap()));
  if (inputsShown)
    InputDisplay::draw(carSample(race->getCar()));
  if (autopilot && autopilotHandsOver)
    Hud::drawDemoNotice(layout, inputNames(controls.bindings, ControlAction::Throttle, ControlInput::Device::Key));
}

} // namespace orvo
