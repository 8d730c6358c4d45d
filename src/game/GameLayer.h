#pragma once

#include "Race.h"
#include "RaceLoop.h"
#include "framework/FirstPersonCamera.h"
#include "framework/ILayer.h"
#include "framework/Scene.h"
#include "framework/VideoSettings.h"
#include "framework/rhi/VulkanContext.h"
#include "game/car/Autopilot.h"
#include "game/controls/Controls.h"
#include "game/hud/ControlsPage.h"
#include "game/hud/Hud.h"
#include "game/hud/HudLayout.h"
#include "game/hud/PauseMenu.h"
#include "game/laps/GhostCarObject.h"
#include "game/level/RaceObjects.h"
#include "game/render/QualityProfile.h"
#include "game/render/RacePipelines.h"
#include "game/render/RaceRenderer.h"
#include "game/render/RaceTextures.h"
#include "game/render/ShadowMap.h"
#include "game/render/TerrainBake.h"
#include "game/sound/RaceSound.h"
#include "game/telemetry/TelemetryPage.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>

namespace orvo {

class DebugCamera;

// The racing game: builds the race world, drives it every frame and takes the game's commands.
class GameLayer : public ILayer {
public:
  GameLayer();
  ~GameLayer() override;

  void onEvent(const SDL_Event& event) override;
  void onUpdate(float deltaSeconds) override;
  void onRender(FrameContext& frame) override;
  void onImGui() override;

  // The autopilot takes the car; with handOverOnInput the player's first key or pad button takes
  // it back. Its laps are timed but never become the record.
  void engageAutopilot(bool handOverOnInput);
  bool isAutopilotDriving() const { return autopilot != nullptr; }
  // Off: the race runs but is not drawn (the frame is only cleared), to time the rest of the frame.
  void setRaceDrawn(bool drawn) { raceDrawn = drawn; }
  // Where the run's laps are written as CSV when the game quits; empty for nowhere.
  void setTelemetryOut(std::filesystem::path file) { telemetryOut = std::move(file); }

  Race& getRace() { return *race; }
  const RaceSound& getSound() const { return *sound; }
  // Steps the race at its fixed rate; per-step followers (telemetry) register here.
  RaceLoop& getRaceLoop() { return *raceLoop; }
  // The reference lap's ghost car; the pause menu switches it on and off.
  GhostCarObject& getGhostCar() { return *ghostCar; }
  bool isGhostShown() const { return ghostShown; }
  void setGhostShown(bool shown) { ghostShown = shown; }
  bool isPaused() const { return paused; }
  bool isDebugCameraActive() const { return debugCameraActive; }
  bool isFrustumCullingEnabled() const { return frustumCullingEnabled; }
  bool isWireframeEnabled() const { return wireframeEnabled; }
  FirstPersonCamera* getFollowCamera() const { return followCamera; }
  const RaceTextures& getTextures() const { return *textures; }
  const RacePipelines& getPipelines() const { return pipelines; }
  const RaceRenderer& getRenderer() const { return *renderer; }
  RaceRenderer& getRenderer() { return *renderer; }
  const rhi::Image* getTerrainShadow() const { return globalTerrainShadowMap.get(); }
  const ShadowMap& getShadowMap() const { return *shadowMap; }
  // The graphics setting drawn with (never Auto) and the one asked for.
  GraphicsQuality getQuality() const { return quality; }
  GraphicsQuality getAskedQuality() const { return videoSettings.quality; }
  // Switches the setting from the next frame on (the pause menu does it through the settings).
  void setAskedQuality(GraphicsQuality asked) { videoSettings.quality = asked; }

private:
  RaceMeshes loadModels() const;
  std::unique_ptr<RaceTextures> loadTextures(const RaceMeshes& models) const;
  // Starts baking the mountains' shadow, once; none without the height map.
  std::optional<TerrainShadowBake> bakeTerrainShadow(const RaceTextures& loaded, std::shared_ptr<Geometry> terrainGrid,
                                                     std::shared_ptr<rhi::Descriptor> sceneSets) const;
  // The scene's sets once they hold the shadow map, which the pipelines' shaders sample.
  std::shared_ptr<rhi::Descriptor> sceneSetsWithShadows(const ShadowMap& shadows) const;
  // What the race's pipelines bind: the scene's sets and the loaded textures' sets.
  RacePipelineInputs pipelineInputs(const RaceTextures& loaded) const;
  // The setting the settings ask for, resolved for this device (Auto by its type).
  QualityChoice askedQualityOnThisDevice() const;
  // Compiles the upscaler on another thread when the setting the run starts with draws through
  // it; nothing otherwise (the first switch to such a setting makes it then).
  std::future<std::unique_ptr<Upscaler>> startUpscaler() const;
  void toggleCamera();
  HudView hudView() const;
  void handOverToPlayer();
  void placeGhost();
  void applyQuality(const rhi::GpuIdle& gpuIdle);
  void applyControls();

  std::unique_ptr<RaceTextures> textures;
  RacePipelines pipelines;
  std::unique_ptr<ShadowMap> shadowMap;
  std::shared_ptr<rhi::Image> globalTerrainShadowMap;
  bool frustumCullingEnabled = false;
  bool wireframeEnabled = false;
  RaceMeshes meshes;
  std::unique_ptr<Race> race;
  std::unique_ptr<RaceLoop> raceLoop;
  Scene* scene;
  std::shared_ptr<rhi::VulkanContext> context;
  std::shared_ptr<spdlog::logger> logger;
  std::unique_ptr<ICamera> parkedFollowCamera;
  std::unique_ptr<ICamera> parkedDebugCamera;
  DebugCamera* debugCamera = nullptr;
  bool debugCameraActive = false;
  bool thirdPersonView = false;
  FirstPersonCamera* followCamera = nullptr;
  VideoSettings videoSettings;
  bool paused = false;
  Hud hud;
  PauseMenu pauseMenu{kSettingsFile, logger};
  std::unique_ptr<RaceRenderer> renderer;
  std::unique_ptr<Autopilot> autopilot;
  bool autopilotHandsOver = false;
  bool raceDrawn = true;
  // Not one of the scene's objects: the renderer draws it after them all, as it is seen through.
  std::unique_ptr<GhostCarObject> ghostCar;
  bool ghostShown = true;
  std::unique_ptr<RaceSound> sound;
  TelemetryPage telemetryPage{level::Circuit::race(), logger};
  bool telemetryOpen = false;
  Controls controls;
  ControlsPage controlsPage{kSettingsFile, logger};
  bool controlsOpen = false;
  bool inputsShown = false;
  std::filesystem::path telemetryOut;
  // The asked-for setting the drawing follows, and what it resolved to.
  GraphicsQuality appliedAsk = GraphicsQuality::Auto;
  GraphicsQuality quality = GraphicsQuality::Full;
  bool qualityApplied = false;
};

} // namespace orvo
