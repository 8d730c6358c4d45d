/*
 * Places the race's objects in the scene, poses them from the race's state and draws them through
 * the renderer at the graphics setting asked for. The scene owns the camera in use; a camera that
 * is out of use is parked here, and each switch moves ownership between the two. Poses are set by
 * show or showReplay, and render then draws with whatever poses, camera and switches are current,
 * applying a changed graphics setting first.
 */
#include "RaceView.h"

#include "framework/Application.h"
#include "framework/DebugCamera.h"
#include "framework/rhi/SwapchainPass.h"
#include "PoleCamera.h"

namespace orvo {

namespace {

const char* onOff(bool on) {
  return on ? "ON" : "OFF";
}

// Where the free camera starts, in the car's frame: behind it (the car faces -Z) and above.
constexpr glm::vec3 kFreeCameraFromCar{0.0f, 4.0f, 10.0f};

} // namespace

RaceView::RaceView(std::shared_ptr<rhi::VulkanContext> vulkan, Scene& raceScene, RaceAssets& raceAssets,
                   std::shared_ptr<spdlog::logger> log, rhi::PassTimer& passTimer)
    : context(std::move(vulkan)), scene(raceScene), assets(raceAssets), logger(std::move(log)),
      objects(
          placeRaceObjects([this](std::unique_ptr<GameObject> object) { return scene.addObject(std::move(object)); },
                           assets.getMeshes(), assets.getPipelines())) {
  // The ghost is given plain pointers to the car and its wheels, so the objects have to be placed
  // before it is made. It in turn must exist before the renderer, which is handed a pointer to it.
  ghostCar = std::make_unique<GhostCarObject>(
      GameObjectCreateInfo{
          .pipeline = assets.getPipelines().ghost, .mesh = assets.getMeshes().car, .name = GhostCarObject::kName},
      std::vector<const RaceObject*>{objects.car, objects.wheels[0], objects.wheels[1], objects.wheels[2],
                                     objects.wheels[3]});
  // Taking the upscaler waits for its thread if it is still being made, and it can be taken only
  // once.
  renderer = std::make_unique<RaceRenderer>(RaceRenderer::Parts{.context = context,
                                                                .scene = &scene,
                                                                .shadowMap = &assets.getShadowMap(),
                                                                .pipelines = assets.getPipelines(),
                                                                .sun = objects.sun,
                                                                .mountains = objects.mountainTerrain,
                                                                .sky = objects.skybox,
                                                                .ghost = ghostCar.get(),
                                                                .passTimer = &passTimer,
                                                                .upscaler = assets.takeUpscaler(),
                                                                .logger = logger});
  const float aspect = context->getSwapchain().getAspectRatio();
  auto follow = std::make_unique<FirstPersonCamera>(aspect, objects.car, 45.0f, 0.01f, 2048.0f);
  // The plain pointer is taken before ownership moves on, and it stays valid whether the scene or
  // a parking slot holds the camera.
  followCamera = follow.get();
  scene.setCamera(std::move(follow));
  auto free = std::make_unique<DebugCamera>(aspect);
  freeCamera = free.get();
  parkedFreeCamera = std::move(free);
}

// Only works out the choice: the setting being drawn with changes in applyQuality.
QualityChoice RaceView::resolve(GraphicsQuality asked) const {
  return chooseQuality(asked, context->getDevice()->getProperties().properties.deviceType);
}

void RaceView::show(const RaceState& state, const std::optional<Pose>& ghostPose) {
  showRaceState(objects, state);
  // With the ghost switched off no pose is passed, which hides it; otherwise the car's position
  // helps decide whether it is seen.
  ghostCar->place(ghostShown ? GhostCarObject::visiblePose(ghostPose, state.car.body.position) : std::nullopt);
}

void RaceView::showReplay(const RaceState& state, const std::optional<Pose>& compared, bool fromCockpit) {
  showRaceState(objects, state);
  ghostCar->place(fromCockpit ? GhostCarObject::visiblePose(compared, state.car.body.position) : compared);
}

void RaceView::updateParkedCamera(float deltaSeconds) {
  if (freeCameraActive && parkedFollowCamera) {
    parkedFollowCamera->onUpdate(deltaSeconds);
    // The uniform returned is not needed here, as the picture comes from the free camera; render
    // culls with this parked one.
    parkedFollowCamera->computeUniform(context->getSwapchain().getAspectRatio());
  }
}

void RaceView::toggleFreeCamera(const Pose& car) {
  if (!freeCameraActive) {
    logger->info("Switching to Debug Camera");
    // For an unturned car at (10, 0, 5) the camera starts at (10, 4, 15), looking back at the car.
    // It is placed anew on each switch, so it does not resume where it was last left.
    freeCamera->lookAt(car.position + car.rotation * kFreeCameraFromCar, car.position);
    // The scene gives back the camera it replaces, which is parked so that the next toggle can
    // return it.
    parkedFollowCamera = scene.setCamera(std::move(parkedFreeCamera));
  } else {
    logger->info("Switching to Follow Camera");
    parkedFreeCamera = scene.setCamera(std::move(parkedFollowCamera));
  }
  freeCameraActive = !freeCameraActive;
}

// The camera is swapped only when shots begin or end. For a first shot, a second shot and then
// none, the first installs a pole camera, the second just aims it, and the last puts the earlier
// camera back.
void RaceView::showTrackside(const std::optional<TracksideShot>& shot) {
  if (shot && trackside == nullptr) {
    auto camera = std::make_unique<PoleCamera>();
    trackside = camera.get();
    parkedByTrackside = scene.setCamera(std::move(camera));
  } else if (!shot && trackside != nullptr) {
    trackside = nullptr;
    // The pole camera comes back from this call and is destroyed at once, which is why the pointer
    // to it was cleared first.
    scene.setCamera(std::move(parkedByTrackside));
  }
  if (shot)
    trackside->aim(*shot);
}

void RaceView::toggleFrustumCulling() {
  frustumCullingEnabled = !frustumCullingEnabled;
  renderer->reportCullingAgain();
  logger->info("Frustum Culling is now {}", onOff(frustumCullingEnabled));
}

void RaceView::toggleWireframe() {
  wireframeEnabled = !wireframeEnabled;
  const RacePipelines& pipelines = assets.getPipelines();
  // Only the mountains change pipeline; the other objects are drawn as before.
  objects.mountainTerrain->setPipeline(wireframeEnabled ? pipelines.terrainWireframe : pipelines.terrain);
  logger->info("Wireframe mode is now {}", onOff(wireframeEnabled));
}

void RaceView::applyQuality(GraphicsQuality asked, const rhi::GpuIdle& gpuIdle) {
  // At start-up the setting comes from the file or the command line; later only the pause menu
  // changes it.
  const bool pickedInMenu = appliedAsk.has_value() && asked != GraphicsQuality::Auto;
  // Stored only after the test above, which needs to know whether a setting had been applied
  // before this call.
  appliedAsk = asked;
  const QualityChoice choice = resolve(asked);
  quality = choice.quality;
  // Every part below is set from this one profile, so shadows, renderer, textures and terrain
  // agree on the same quality.
  const QualityProfile profile = qualityProfile(quality);
  // Before anything of this frame is recorded.
  assets.getShadowMap().setResolution(profile.shadowResolution, scene, gpuIdle);
  scene.setShadowCascades(profile.shadowCascades);
  scene.setCascadeIntervals(profile.cascadeIntervals);
  renderer->applyProfile(profile, gpuIdle);
  assets.getTextures().setAnisotropicScenery(profile.anisotropicScenery, gpuIdle);
  objects.mountainTerrain->setEdgePixels(profile.terrainEdgePixels);
  logger->info("Graphics quality: {} on {} ({}){}", qualityName(quality), context->getDevice()->getName(),
               pickedInMenu ? "as picked in the pause menu" : choice.reason,
               quality == GraphicsQuality::Full
                   ? ""
                   : "; quality=full in config.ini or GRAPHICS in the pause menu draws the full picture");
}

void RaceView::render(FrameContext& frame, GraphicsQuality asked) {
  // Nothing applied yet also counts as different, so the first frame applies the setting if
  // start-up has not. The setting asked for is compared, not the resolved one: going from Auto to
  // the quality Auto had chosen still applies again.
  if (appliedAsk != asked)
    applyQuality(asked, frame.gpuIdle);
  if (!raceDrawn) {
    // A cleared window, left open for the overlay.
    frame.drains +=
        rhi::beginSwapchainRendering(frame.commandBuffer, context->getSwapchain(), {.imageIndex = frame.imageIndex});
    // Tells the rest of the frame that the pass on the window is already begun. Returning here
    // also leaves the render scale as it was last set.
    frame.windowPassOpen = true;
    return;
  }
  // With the free camera flying, the objects are culled as the parked follow camera sees them.
  ICamera* cullingCamera = freeCameraActive && parkedFollowCamera ? parkedFollowCamera.get() : scene.getCamera();
  renderer->render(frame, {.cullingCamera = cullingCamera, .frustumCulling = frustumCullingEnabled});
  // Full quality reports no scale at all; any other quality passes on the one the renderer has
  // after drawing this frame.
  Application::get()->setRenderScale(quality == GraphicsQuality::Full ? std::nullopt
                                                                      : std::optional(renderer->getRenderScale()));
}

} // namespace orvo
