/*
 * Records one frame of the race into the caller's command buffer as two or three planned passes:
 * shadows, the main picture and, with dynamic resolution, a scaling up to the window. render reads
 * an earlier sun query, fits the targets to the window, picks the drawn size and hands the passes
 * to rhi::recordFrame, which runs the record methods. The sun's sample count goes from that query
 * through updateSunVisibility into the flare. applyProfile keeps profile, sceneColor and
 * dynamicResolution in agreement, which the rest relies on: the pass plan is made from the first,
 * the drawing follows the others.
 */
#include "RaceRenderer.h"

#include "FlarePushConstants.h"
#include "ObjectPushConstants.h"
#include "RaceFrame.h"
#include "RaceObject.h"
#include "SunFlare.h"
#include "TerrainGrid.h"
#include "framework/Geometry.h"
#include "framework/rhi/SwapchainPass.h"
#include "game/level/LevelData.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

void beginLabel(VkCommandBuffer commandBuffer, const char* name) {
  const VkDebugUtilsLabelEXT label{.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_LABEL_EXT, .pLabelName = name};
  VULKAN_HPP_DEFAULT_DISPATCHER.vkCmdBeginDebugUtilsLabelEXT(commandBuffer, &label);
}

void endLabel(VkCommandBuffer commandBuffer) {
  VULKAN_HPP_DEFAULT_DISPATCHER.vkCmdEndDebugUtilsLabelEXT(commandBuffer);
}

double pixelsOf(VkExtent2D extent) {
  return static_cast<double>(extent.width) * static_cast<double>(extent.height);
}

} // namespace

// The later members read parts, since rendererParts has been moved from by then. The query pool
// has one query for each swapchain image and is indexed by frameIndex, which must stay below that
// count.
RaceRenderer::RaceRenderer(Parts rendererParts)
    : parts(std::move(rendererParts)),
      depth(rhi::windowDepthTarget(parts.context->getDevice(), parts.context->getSwapchain().getExtent())),
      passTimer(*parts.passTimer), shadowPass(passTimer.addPass("shadow")), mainPass(passTimer.addPass("main")),
      terrainPass(passTimer.addPass("terrain")), flarePass(passTimer.addPass("flare")),
      upscalePass(passTimer.addPass("upscale")) {
  upscaler = std::move(parts.upscaler);
  if (parts.pipelines.terrainLod)
    terrainLod =
        std::make_unique<TerrainLod>(*parts.context, TerrainLodGrid{.points = level::kMountainGridSize,
                                                                    .cellsPerPatch = kMountainCellsPerPatch,
                                                                    .heightScale = level::kMountainHeightScale});
  occlusionQueryPool =
      vk::Device(parts.context->getDevice()->getHandle())
          .createQueryPoolUnique({{}, vk::QueryType::eOcclusion, parts.context->getSwapchain().getImageCount(), {}});
}

// Creates or drops the controller and sceneColor together. Going from one dynamic profile to
// another returns early, so the controller keeps its state and only the stored profile changes.
void RaceRenderer::applyProfile(const QualityProfile& qualityProfile, const rhi::GpuIdle& gpuIdle) {
  profile = qualityProfile;
  // The upscaler stays for the next switch back: only its source image is let go.
  if (!profile.dynamicResolution) {
    dynamicResolution.reset();
    sceneColor.reset();
    renderScale = 1.0f;
    return;
  }
  if (dynamicResolution)
    return;
  const auto device = parts.context->getDevice();
  const rhi::Swapchain& swapchain = parts.context->getSwapchain();
  dynamicResolution.emplace(kTargetMilliseconds, pixelsOf(swapchain.getExtent()));
  sceneColor = std::make_unique<rhi::RenderTarget>(
      rhi::RenderTargetInfo{
          .format = swapchain.getFormat(), .usage = VK_IMAGE_USAGE_SAMPLED_BIT, .name = "SceneColor", .device = device},
      swapchain.getExtent());
  if (!upscaler)
    upscaler = std::make_unique<Upscaler>(device, swapchain.getFormat());
  // Needed even for an upscaler that was kept: sceneColor has just been made anew and the former
  // image is gone.
  upscaler->setSource(sceneColor->getImage(), gpuIdle);
}

void RaceRenderer::holdRenderScale(float scale) {
  if (dynamicResolution)
    dynamicResolution->hold(scale);
}

// Runs once a frame, since each call feeds the controller another time. Both sides take the same
// factor, which keeps the window's shape up to rounding: 1920x1080 at 0.75 gives 1440x810.
VkExtent2D RaceRenderer::drawnExtent(VkExtent2D window) {
  if (!dynamicResolution) {
    renderScale = 1.0f;
    return window;
  }
  // The last frame's GPU time, the overlay's included.
  renderScale = dynamicResolution->update(std::max(passTimer.lastFrameTotalMilliseconds(), 0.0));
  const auto scaled = [this](uint32_t size) {
    return std::max(1u, static_cast<uint32_t>(std::lround(static_cast<float>(size) * renderScale)));
  };
  return {scaled(window.width), scaled(window.height)};
}

// The order matters: the query is read and reset before any rendering begins, the targets follow
// the window before the passes use them, and the visibility is updated before the flare is decided
// on.
void RaceRenderer::render(FrameContext& frame, const View& view) {
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  renderedCount = 0.0f;
  totalCount = 0.0f;
  beginLabel(commandBuffer, "GameLayer::onRender()");
  readSunQuery(commandBuffer, frame.frameIndex, frame.gpuIdle);

  const VkExtent2D extent = parts.context->getSwapchain().getExtent();
  depth.follow(extent, frame.gpuIdle);
  // A new window size means a new image for the upscaler to read and a new pixel count for the
  // controller.
  if (sceneColor && sceneColor->follow(extent, frame.gpuIdle)) {
    upscaler->setSource(sceneColor->getImage(), frame.gpuIdle);
    dynamicResolution->setWindowPixels(pixelsOf(extent));
  }
  const VkExtent2D drawn = drawnExtent(extent);
  updateSunVisibility();
  // The driver compiles what a pipeline draws with at its first draw; the first frame, still part
  // of the start-up, draws every object (culled or not) and the flare (at a visibility that adds
  // nothing), so that nothing stalls a frame of the race when it first comes into view.
  const bool warmUp = framesSeen == 1;
  // readSunQuery has already counted this frame, so framesSeen is 1 here in the first call.
  lensFlareDrawn = sunVisibility > 0.001f || warmUp;
  const View drawnView{.cullingCamera = view.cullingCamera, .frustumCulling = view.frustumCulling && !warmUp};

  // The plans are taken by position: shadow, main, then the upscale if there is one. The main
  // pass's lambda holds drawnView by reference, so the passes must be recorded before render
  // returns.
  const std::vector<rhi::PassPlan> plans = raceFramePlan(profile, parts.scene->isEveryCascadeDrawn());
  std::vector<rhi::FramePass> passes;
  passes.push_back({.plan = plans[0],
                    .record = [this](FrameContext& f) { parts.shadowMap->recordShadowPass(f, *parts.scene); },
                    .timerSlot = shadowPass});
  passes.push_back({.plan = plans[1],
                    .record = [this, &drawnView, drawn](FrameContext& f) { recordMainPass(f, drawnView, drawn); },
                    .timerSlot = mainPass});
  if (plans.size() > 2)
    passes.push_back({.plan = plans[2],
                      .record = [this, extent, drawn](FrameContext& f) { recordUpscale(f, extent, drawn); },
                      .timerSlot = upscalePass});
  rhi::recordFrame(frame, passes, frameImages(frame), passTimer);
  reportCulling(drawnView.frustumCulling);
  endLabel(commandBuffer);
}

// Gives each image, at its index, a function that moves it to the state a pass needs. The scene
// colour's function dereferences sceneColor, which is null at a fixed resolution, so only a plan
// with an upscale may call it.
std::vector<rhi::ImageMover> RaceRenderer::frameImages(const FrameContext& frame) {
  std::vector<rhi::ImageMover> images(kRaceImageCount);
  images[kShadowImage] = [this](const rhi::ImageState& next, rhi::Contents contents) {
    return parts.shadowMap->barrierTo(next, contents);
  };
  images[kSceneDepthImage] = [this](const rhi::ImageState& next, rhi::Contents contents) {
    return depth.barrierTo(next, contents);
  };
  images[kSceneColorImage] = [this](const rhi::ImageState& next, rhi::Contents contents) {
    return sceneColor->barrierTo(next, contents);
  };
  images[kWindowImage] = [this, imageIndex = frame.imageIndex](const rhi::ImageState& next, rhi::Contents contents) {
    return parts.context->getSwapchain().transitionImage(imageIndex, next, contents);
  };
  return images;
}

// Everything here shares one rendering scope, opened by beginMainPass and closed at the end. The
// flare comes last, so it lies over the objects, the sky and the ghost.
void RaceRenderer::recordMainPass(FrameContext& frame, const View& view, VkExtent2D drawn) {
  beginMainPass(frame, drawn);
  drawObjects(frame, view);
  if (parts.sky != nullptr)
    parts.sky->onRender(frame);
  if (parts.ghost != nullptr)
    parts.ghost->onRender(frame);
  // At the picture's own scale: where it is drawn smaller than the window, so is the flare.
  if (lensFlareDrawn)
    drawLensFlare(frame);
  vkCmdEndRendering(frame.commandBuffer);
}

// Vulkan doesn't allow a query pool to be reset inside a rendering scope, so this has to run
// before the passes. At the check framesSeen still counts only the earlier calls, which puts the
// first read in the fourth frame.
void RaceRenderer::readSunQuery(VkCommandBuffer commandBuffer, uint32_t frameIndex, const rhi::GpuIdle&) {
  // The query of this frame slot was recorded the last time the slot was used and has run since;
  // it is read without waiting all the same, and a result that is not there keeps the previous one.
  if (framesSeen >= 3) {
    uint64_t samples = 0;
    if (vkGetQueryPoolResults(parts.context->getDevice()->getHandle(), *occlusionQueryPool, frameIndex, 1,
                              sizeof(samples), &samples, sizeof(samples), VK_QUERY_RESULT_64_BIT) == VK_SUCCESS)
      sunSampleCount = samples;
  }
  // Every query starts reset, so that reading one whose slot has not run yet finds it unavailable.
  if (framesSeen == 0)
    vkCmdResetQueryPool(commandBuffer, *occlusionQueryPool, 0, parts.context->getSwapchain().getImageCount());
  ++framesSeen;
  // A query must be reset before it can begin again. The reset happens on the GPU once this
  // command buffer runs, so it can't disturb the read above.
  vkCmdResetQueryPool(commandBuffer, *occlusionQueryPool, frameIndex, 1);
}

// Viewport and scissor cover just the drawn size while the images keep the window's size, so a
// change of scale needs no new image.
void RaceRenderer::beginMainPass(FrameContext& frame, VkExtent2D drawn) {
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  const VkRect2D area{{0, 0}, drawn};
  const VkViewport viewport{0.0f, 0.0f, static_cast<float>(drawn.width), static_cast<float>(drawn.height), 0.0f, 1.0f};
  vkCmdSetScissor(commandBuffer, 0, 1, &area);
  vkCmdSetViewport(commandBuffer, 0, 1, &viewport);

  const VkRenderingAttachmentInfo depthAttachment = depth.attachment(VK_ATTACHMENT_LOAD_OP_CLEAR, rhi::kFarDepthClear);
  if (!sceneColor) {
    rhi::beginSwapchainRendering(
        commandBuffer, parts.context->getSwapchain(),
        {.imageIndex = frame.imageIndex, .planned = true, .depthAttachment = &depthAttachment});
    return;
  }
  // Drawn into the top left corner of the scene's own image; nothing of the last frame is kept.
  const VkRenderingAttachmentInfo color =
      sceneColor->attachment(VK_ATTACHMENT_LOAD_OP_CLEAR, {.color = {{0.0f, 0.0f, 0.0f, 1.0f}}});
  rhi::beginRendering(commandBuffer, area, &color, &depthAttachment);
}

void RaceRenderer::recordUpscale(FrameContext& frame, VkExtent2D window, VkExtent2D drawn) {
  // The scaled picture covers the whole window: nothing of it needs clearing first. The pass stays
  // open for the overlay, which ends it.
  rhi::beginSwapchainRendering(frame.commandBuffer, parts.context->getSwapchain(),
                               {.imageIndex = frame.imageIndex, .planned = true, .coverWhole = true});
  upscaler->draw(frame, window, drawn);
  frame.windowPassOpen = true;
}

// Counts as it draws: with 40 objects and 7 outside the frustum, totalCount ends at 40 and
// renderedCount at 33. Without a culling camera the default frustum is never tested.
void RaceRenderer::drawObjects(FrameContext& frame, const View& view) {
  const Frustum frustum = view.cullingCamera != nullptr ? view.cullingCamera->frustumPlanes() : Frustum{};
  for (const auto& object : parts.scene->getObjects()) {
    totalCount += 1.0f;
    // Never culled: drawn after the rest (recordMainPass).
    if (object.get() == parts.sky) {
      renderedCount += 1.0f;
      continue;
    }
    if (view.frustumCulling && view.cullingCamera != nullptr && object->isCullable() && !object->isInFrustum(frustum))
      continue;
    if (object.get() == parts.sun) {
      // If the sun is culled, no query is recorded: its slot stays reset and readSunQuery then
      // keeps the previous count.
      drawSunQuery(frame);
    } else if (object.get() == parts.mountains) {
      passTimer.begin(frame, terrainPass);
      drawMountains(frame);
      passTimer.end(frame, terrainPass);
    } else {
      object->onRender(frame);
    }
    renderedCount += 1.0f;
  }
}

void RaceRenderer::drawMountains(FrameContext& frame) {
  RaceObject& mountains = *parts.mountains;
  // The wire-frame view shows the tessellated patches.
  if (!profile.terrainLod || !terrainLod || mountains.getPipeline() != parts.pipelines.terrain) {
    mountains.onRender(frame);
    return;
  }
  const CameraUniform& camera = parts.scene->getCameraUniform();
  // For a perspective projection the ratio of these two diagonal entries is the aspect: -1.78 over
  // 1.0 gives 1.78. std::abs drops the sign that a flipped y axis brings in.
  terrainLod->draw(frame, *parts.pipelines.terrainLod, mountains.pushConstants(),
                   {.viewProjection = camera.projection * camera.view,
                    .aspect = std::abs(camera.projection[1][1] / camera.projection[0][0]),
                    .model = mountains.modelMatrix(),
                    .targetEdgePixels = static_cast<float>(profile.terrainEdgePixels)});
}

// Counts the sun's samples that pass the depth test. Only what was recorded earlier can hide it,
// so the sun's place in the scene's object list matters.
void RaceRenderer::drawSunQuery(FrameContext& frame) {
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  const GameObject& sun = *parts.sun;
  vkCmdBeginQuery(commandBuffer, *occlusionQueryPool, frame.frameIndex, 0);
  parts.pipelines.sunQuery->bind(frame, frame.commandBuffer);
  const ObjectPushConstants block{.model = sun.modelMatrix(),
                                  .baseColor = {0.8f, 0.8f, 0.8f, 1.0f},
                                  .material = glm::vec4(0.0f),
                                  .reserved = 0,
                                  .textureSlot = static_cast<int32_t>(sun.getKind()),
                                  .bakePass = 0};
  parts.pipelines.sunQuery->pushConstants(&block, frame.commandBuffer, 0);
  if (sun.getMesh())
    sun.getMesh()->recordDraw(frame);
  vkCmdEndQuery(commandBuffer, *occlusionQueryPool, frame.frameIndex);
  // Bound by its raw handle, which leaves the frame's record of the bound pipeline untouched; that
  // is why it is set by hand below.
  vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, parts.pipelines.basic->getHandle());
  // Its layout matches the query's, so the query's sets serve it too.
  frame.boundPipeline = parts.pipelines.basic.get();
}

// Logs only when the number changes. The first frame draws with culling off, so 0 silently
// replaces the initial -1; if the second culls 7 of 40 it logs 33/40, and a third with the same
// count logs nothing.
void RaceRenderer::reportCulling(bool frustumCulling) {
  const float culled = totalCount - renderedCount;
  if (culled == lastCulledCount)
    return;
  if (frustumCulling)
    parts.logger->info("Culling Update: Rendered {}/{} (Culled: {})", renderedCount, totalCount, culled);
  lastCulledCount = culled;
}

// Meant for one call a frame, as the smoothing steps on from its own last value.
// sunVisibilityTarget gets the undivided clip position, which still has the sign of w that the
// division for sunNdc loses.
void RaceRenderer::updateSunVisibility() {
  // The view and projection this frame's camera block was uploaded with.
  const CameraUniform& camera = parts.scene->getCameraUniform();
  const glm::vec4 clip = camera.projection * camera.view * glm::vec4(kSunPosition, 1.0f);
  sunNdc = glm::vec2(clip) / clip.w;
  sunVisibility = smoothSunVisibility(sunVisibility, sunVisibilityTarget(sunSampleCount, clip));
}

// Each sprite is six vertices, with no vertex buffer bound here; only the push constants differ
// between sprites. The window's aspect suits a scaled picture too, as both sides shrink alike.
void RaceRenderer::drawLensFlare(FrameContext& frame) {
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  passTimer.begin(frame, flarePass);
  parts.pipelines.lensFlare->bind(frame, frame.commandBuffer);
  const float aspect = parts.context->getSwapchain().getAspectRatio();
  for (const FlarePushConstants& sprite : flareSprites(sunNdc, sunVisibility, aspect)) {
    parts.pipelines.lensFlare->pushConstants(&sprite, frame.commandBuffer, 0);
    vkCmdDraw(commandBuffer, 6, 1, 0, 0);
  }
  passTimer.end(frame, flarePass);
}

} // namespace orvo
