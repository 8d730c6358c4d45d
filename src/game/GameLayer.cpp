#include "GameLayer.h"

#include "GameLogger.h"
#include "framework/Application.h"
#include "framework/Cube.h"
#include "framework/DebugCamera.h"
#include "framework/Models.h"

namespace orvo {

namespace {

const char* onOff(bool on) {
  return on ? "ON" : "OFF";
}

template <class T> std::shared_ptr<Geometry> uploaded(const rhi::VulkanContext& context) {
  auto model = std::make_shared<T>();
  model->init(&context);
  return model;
}

} // namespace

GameLayer::GameLayer()
    : scene(Application::get()->getScene()), context(Application::get()->getContext()), logger(gameLogger()),
      videoSettings(Application::get()->getVideoSettings()) {
  meshes = loadModels();

  // Until the race's own pipelines exist the objects carry none; the debug renderer draws them.
  const RaceObjects objects =
      placeRaceObjects([this](std::unique_ptr<GameObject> object) { return scene->addObject(std::move(object)); },
                       meshes, RacePipelines{});
  race = std::make_unique<Race>(
      objects,
      RaceCollisionMeshes{collisionMesh(*meshes.track), collisionMesh(*meshes.terrain), collisionMesh(*meshes.barrier)},
      logger);

  const float aspect = aspectRatio();
  auto follow = std::make_unique<FirstPersonCamera>(aspect, objects.car, 45.0f, 0.01f, 2048.0f);
  followCamera = follow.get();
  scene->setCamera(std::move(follow));
  parkedDebugCamera = std::make_unique<DebugCamera>(aspect, glm::vec3(0.0f, 150.0f, 0.0f), -90.0f, 0.0f);

  race->getLapTimer().loadHighscore();
}

RaceMeshes GameLayer::loadModels() {
  RaceMeshes loaded;
  loaded.cube = uploaded<Cube>(*context);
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
  return loaded;
}

GameLayer::~GameLayer() {
  race->getLapTimer().saveHighscore();
  // The physics world goes with the race; the scene keeps owning the objects.
  race.reset();
}

float GameLayer::aspectRatio() const {
  const VkExtent2D extent = context->getSwapchain().getExtent();
  return static_cast<float>(extent.width) / static_cast<float>(extent.height);
}

void GameLayer::onEvent(const SDL_Event& event) {
  if (event.type != SDL_EVENT_KEY_DOWN)
    return;
  switch (event.key.scancode) {
  case SDL_SCANCODE_F8:
    frustumCullingEnabled = !frustumCullingEnabled;
    lastCulledCount = -1.0f;
    logger->info("Frustum Culling is now {}", onOff(frustumCullingEnabled));
    break;
  case SDL_SCANCODE_F4:
    toggleCamera();
    break;
  case SDL_SCANCODE_ESCAPE:
    paused = !paused;
    logger->info("Game is now {}", paused ? "PAUSED" : "UNPAUSED");
    break;
  case SDL_SCANCODE_F3:
    wireframeEnabled = !wireframeEnabled;
    logger->info("Wireframe mode is now {}", onOff(wireframeEnabled));
    break;
  case SDL_SCANCODE_R:
    race->manualReset();
    break;
  case SDL_SCANCODE_T:
    race->getLapTimer().toggleTimer();
    break;
  default:
    break;
  }
}

void GameLayer::toggleCamera() {
  if (!debugCameraActive) {
    logger->info("Switching to Debug Camera");
    parkedFollowCamera = scene->setCamera(std::move(parkedDebugCamera));
  } else {
    logger->info("Switching to Follow Camera");
    parkedDebugCamera = scene->setCamera(std::move(parkedFollowCamera));
  }
  debugCameraActive = !debugCameraActive;
}

void GameLayer::onUpdate(float deltaSeconds) {
  // The scene updates the car after this step whether or not the race runs: hold it while paused.
  race->getCar().setHeld(paused);
  if (paused)
    return;
  race->step(deltaSeconds);
  // The parked follow camera keeps following the car, so switching back finds it in place.
  if (debugCameraActive && parkedFollowCamera) {
    parkedFollowCamera->onUpdate(deltaSeconds);
    parkedFollowCamera->computeUniform(aspectRatio());
  }
}

void GameLayer::onRender(FrameContext& frame) {
  auto& swapchain = context->getSwapchain();
  const VkImageMemoryBarrier2 barrier = swapchain.transitionImage(frame.imageIndex, rhi::kColorAttachmentState);
  const VkDependencyInfo dependency{
      .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .imageMemoryBarrierCount = 1, .pImageMemoryBarriers = &barrier};
  vkCmdPipelineBarrier2(frame.commandBuffer, &dependency);

  const VkRenderingAttachmentInfo colorAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
                                                  .imageView = swapchain.getImageView(frame.imageIndex),
                                                  .imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                                  .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                                  .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
                                                  .clearValue = {.color = {{0.0f, 0.0f, 0.0f, 1.0f}}}};
  const VkRenderingInfo renderingInfo{.sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
                                      .renderArea = {{0, 0}, swapchain.getExtent()},
                                      .layerCount = 1,
                                      .colorAttachmentCount = 1,
                                      .pColorAttachments = &colorAttachment};
  vkCmdBeginRendering(frame.commandBuffer, &renderingInfo);
  vkCmdEndRendering(frame.commandBuffer);
}

void GameLayer::onImGui() {
  pauseMenu.draw(paused, videoSettings, thirdPersonView, followCamera);
  hud.draw(race->getLapTimer(), CarReadout::of(race->getCar()));
}

} // namespace orvo
