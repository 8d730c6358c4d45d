#pragma once

#include "RaceAssets.h"
#include "framework/FirstPersonCamera.h"
#include "framework/Scene.h"
#include "framework/VideoSettings.h"
#include "framework/rhi/VulkanContext.h"
#include "game/objects/GhostCarObject.h"
#include "game/objects/RaceObjects.h"
#include "game/race/RaceState.h"
#include "game/render/QualityProfile.h"
#include "game/render/RaceRenderer.h"
#include "game/replay/TracksideCameras.h"

#include <spdlog/logger.h>

#include <memory>
#include <optional>

namespace orvo {

class DebugCamera;
class PoleCamera;

// The race as the player sees it: its objects in the scene, posed from the race's state, the
// renderer at the chosen graphics setting, the see-through ghost car, and the cameras (the car's,
// and the free camera).
class RaceView {
public:
  RaceView(std::shared_ptr<rhi::VulkanContext> context, Scene& scene, RaceAssets& assets,
           std::shared_ptr<spdlog::logger> logger, rhi::PassTimer& passTimer);

  // Poses the car, its parts and the boards as the state says, and the ghost at its pose (none to hide it).
  void show(const RaceState& state, const std::optional<Pose>& ghostPose);
  // A replay's moment: the compared lap's car is the see-through one, whatever the ghost switch
  // says; only from the cockpit is it left out while close enough to fill the view.
  void showReplay(const RaceState& state, const std::optional<Pose>& compared, bool fromCockpit);
  // Follows the graphics setting asked for, from this frame on.
  void render(FrameContext& frame, GraphicsQuality asked);
  // The parked follow camera keeps following the car while the free camera flies.
  void updateParkedCamera(float deltaSeconds);

  // F4: the free camera, starting behind and above the car, or back to the car's camera.
  void toggleFreeCamera(const Pose& car);
  // The replay's trackside camera takes the picture with this shot, or gives it back to the camera it
  // took it from (none).
  void showTrackside(const std::optional<TracksideShot>& shot);
  bool isTracksideActive() const { return trackside != nullptr; }
  // F8 and F3.
  void toggleFrustumCulling();
  void toggleWireframe();
  // Off: the race runs but is not drawn (the frame is only cleared), to time the rest of the frame.
  void setRaceDrawn(bool drawn) { raceDrawn = drawn; }
  void setGhostShown(bool shown) { ghostShown = shown; }

  const RaceObjects& getObjects() const { return objects; }
  GhostCarObject& getGhostCar() { return *ghostCar; }
  bool isGhostShown() const { return ghostShown; }
  bool* ghostShownSwitch() { return &ghostShown; }
  bool isFreeCameraActive() const { return freeCameraActive; }
  bool isFrustumCullingEnabled() const { return frustumCullingEnabled; }
  bool isWireframeEnabled() const { return wireframeEnabled; }
  FirstPersonCamera* getFollowCamera() const { return followCamera; }
  DebugCamera& getFreeCamera() { return *freeCamera; }
  const RaceRenderer& getRenderer() const { return *renderer; }
  RaceRenderer& getRenderer() { return *renderer; }
  // The graphics setting drawn with (never Auto).
  GraphicsQuality getQuality() const { return quality; }
  // The setting asked for, resolved for this device (Auto by its type).
  QualityChoice resolve(GraphicsQuality asked) const;

  // Draws with the setting asked for from now on (at start-up, before the first frame).
  void applyQuality(GraphicsQuality asked, const rhi::GpuIdle& gpuIdle);

private:
  std::shared_ptr<rhi::VulkanContext> context;
  Scene& scene;
  RaceAssets& assets;
  std::shared_ptr<spdlog::logger> logger;
  RaceObjects objects;
  // Not one of the scene's objects: the renderer draws it after them all, as it is seen through.
  std::unique_ptr<GhostCarObject> ghostCar;
  bool ghostShown = true;
  std::unique_ptr<RaceRenderer> renderer;
  FirstPersonCamera* followCamera = nullptr;
  DebugCamera* freeCamera = nullptr;
  std::unique_ptr<ICamera> parkedFollowCamera;
  std::unique_ptr<ICamera> parkedFreeCamera;
  bool freeCameraActive = false;
  PoleCamera* trackside = nullptr;
  std::unique_ptr<ICamera> parkedByTrackside;
  bool frustumCullingEnabled = false;
  bool wireframeEnabled = false;
  bool raceDrawn = true;
  // The asked-for setting the drawing follows, and what it resolved to.
  std::optional<GraphicsQuality> appliedAsk;
  GraphicsQuality quality = GraphicsQuality::Full;
};

} // namespace orvo
