/*
 * Renders the scene's objects with one pipeline into the window's image while the layer is
 * switched on. The constructor builds what lasts: pipeline, depth target, timer slot and a random
 * palette. For each frame, onRender wraps a single pass for rhi::recordFrame, whose callback leads
 * through recordPass to drawObjects. Events and the options window only change the enabled and
 * mode members, which the next recording reads.
 */
#include "DebugLayer.h"

#include "Application.h"
#include "FatalError.h"
#include "Geometry.h"
#include "InputRouting.h"
#include "rhi/FramePlan.h"
#include "rhi/PipelineBuilder.h"
#include "rhi/SwapchainPass.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>

namespace orvo {

namespace {

// The top 24 bits of one generator output, as a float in [0, 1).
float unitFloat(std::mt19937& random) {
  // Dropping the low 8 bits leaves 24, which a float holds exactly. The largest result is 16777215
  // / 16777216, still below 1, whereas a full 32-bit value could round up to 1.0.
  return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
}

} // namespace

// Takes a plain integer, so a value outside the enum gives "Unknown". The results are string
// literals, and callers may keep the pointers.
const char* debugModeName(int32_t mode) {
  switch (mode) {
  case DebugLayer::ObjectColor:
    return "ObjIndex";
  case DebugLayer::Normals:
    return "Normal";
  case DebugLayer::TextureCoordinates:
    return "UV";
  default:
    return "Unknown";
  }
}

// Members are initialised in the order the class declares them: depth reads context and debugPass
// reads passTimer, so both sources must stay declared before their users.
DebugLayer::DebugLayer()
    : random(std::random_device{}()), scene(Application::get()->getScene()), context(Application::get()->getContext()),
      depth(rhi::windowDepthTarget(context->getDevice(), context->getSwapchain().getExtent())),
      passTimer(&Application::get()->getPassTimer()), debugPass(passTimer->addPass("debug")) {
  // Tested before the pipeline is built, which dereferences the scene for its descriptor.
  // fatalError does not return, so the other methods use the pointer without testing it.
  if (scene == nullptr)
    fatalError("The debug layer needs the application's scene: call setScene before run");

  const VkFormat colorFormat = context->getSwapchain().getFormat();
  // The colour format is the swapchain's at construction. A pipeline that cannot be built stops
  // the program here, so later code may rely on it being set.
  pipeline = valueOrFatal(rhi::PipelineBuilder()
                              .addDescriptor(0, scene->getDescriptor())
                              .addPushConstantRange({VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                                                     sizeof(DebugPushConstants)})
                              .addMeshVertexInput(0)
                              .addShader({"assets/shaders/debug.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
                              .addShader({"assets/shaders/debug.frag.glsl", VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
                              .addColorAttachment(colorFormat, rhi::kOpaqueColorBlend)
                              .setDepthFormat(rhi::kDepthFormat)
                              .setName("DebugPipeline")
                              .build(context->getDevice()));

  // Filled once from a randomly seeded generator: colours differ between runs but hold for the
  // life of the layer. Alpha is fixed at 1.
  for (auto& color : palette) {
    const float red = unitFloat(random);
    const float green = unitFloat(random);
    const float blue = unitFloat(random);
    color = {red, green, blue, 1.0f};
  }
}

void DebugLayer::onEvent(const SDL_Event& event) {
  // The order of the tests matters: SDL_Event is a union whose key member has meaning only for
  // keyboard events, so the scancode is read second.
  if (isFreshKeyDown(event) && std::ranges::contains(toggleKeys, event.key.scancode)) {
    enabled = !enabled;
    spdlog::debug("Toggled debug renderer: {}", enabled ? "ON" : "OFF");
  }
}

void DebugLayer::onRender(FrameContext& frame) {
  if (!enabled)
    return;
  // Must come before the pass is recorded, since the barrier and the attachment both use this
  // target beside the window's image. While the layer is off the target is not adjusted; the first
  // frame after switching on catches up.
  depth.follow(context->getSwapchain().getExtent(), frame.gpuIdle);
  // The race's frame with one pass: the objects straight into the window's image.
  enum Images : uint32_t { kDepth, kWindow };
  // The plan names its images by the enum's numbers, kDepth = 0 and kWindow = 1, and the array of
  // movers below keeps the same order. Reordering one without the other would pair an image with
  // the wrong transition.
  const rhi::FramePass pass{.plan = {.name = "debug",
                                     .images = {{kDepth, rhi::ImageUse::DepthAttachment, true},
                                                {kWindow, rhi::ImageUse::ColorAttachment, true}}},
                            .record = [this](FrameContext& f) { recordPass(f); },
                            .timerSlot = debugPass};
  const std::array<rhi::ImageMover, 2> images{
      [this](const rhi::ImageState& next, rhi::Contents contents) { return depth.barrierTo(next, contents); },
      [this, imageIndex = frame.imageIndex](const rhi::ImageState& next, rhi::Contents contents) {
        // The index is captured from this frame, so the transition applies to the same swapchain
        // image that recordPass renders into.
        return context->getSwapchain().transitionImage(imageIndex, next, contents);
      }};
  rhi::recordFrame(frame, std::span(&pass, 1), images, *passTimer);
}

void DebugLayer::recordPass(FrameContext& frame) {
  auto& swapchain = context->getSwapchain();
  const VkExtent2D extent = swapchain.getExtent();
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  const VkRect2D area{{0, 0}, extent};
  const VkViewport viewport{0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height),
                            0.0f, 1.0f};
  // Taken from the current extent in each recording, so both follow a resized window.
  vkCmdSetScissor(commandBuffer, 0, 1, &area);
  vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
  // Cleared: nothing of the last picture's depth is kept.
  const VkRenderingAttachmentInfo depthAttachment = depth.attachment(VK_ATTACHMENT_LOAD_OP_CLEAR, rhi::kFarDepthClear);
  // The draws have to stay between this call and vkCmdEndRendering.
  rhi::beginSwapchainRendering(commandBuffer, swapchain,
                               {.imageIndex = frame.imageIndex, .planned = true, .depthAttachment = &depthAttachment});
  drawObjects(frame);
  vkCmdEndRendering(commandBuffer);
}

void DebugLayer::drawObjects(FrameContext& frame) {
  const auto& objects = scene->getObjects();
  // The index counts skipped objects too, so an object's colour and number depend on its place in
  // the scene's list and not on which meshes can be drawn.
  for (size_t i = 0; i < objects.size(); ++i) {
    const GameObject& object = *objects[i];
    const auto& mesh = object.getMesh();
    // Patches mean something only to the tessellation stages; read as triangles they would be a
    // tangle of wrong faces.
    if (!mesh || !mesh->getVertexBuffer() || !mesh->getIndexBuffer() || mesh->getPatchControlPoints() != 0)
      continue;
    // The 16 colours repeat: object 17 gets palette[1], the same as object 1, while objectIndex
    // still tells them apart.
    const DebugPushConstants block{.model = object.modelMatrix(),
                                   .color = palette[i % palette.size()],
                                   .mode = mode,
                                   .objectIndex = static_cast<int32_t>(i)};
    pipeline->bind(frame, frame.commandBuffer);
    pipeline->pushConstants(&block, frame.commandBuffer, 0);
    mesh->recordDraw(frame);
  }
}

void DebugLayer::onImGui() {
  if (!enabled)
    return;
  ImGui::Begin("Debug Render Options");
  ImGui::Text("Hint: Toggle with [X]");
  // Written before the buttons are handled, so a click shows in this line from the next frame on.
  ImGui::Text("Current Mode: %s", debugModeName(mode));
  const struct {
    const char* label;
    Mode value;
    const char* description;
  } rows[] = {{"ObjIndex", ObjectColor, "Random colored objects"},
              {"Normals", Normals, "Visualize vertex normals"},
              {"UV", TextureCoordinates, "Visualize vertex UVs"}};
  for (const auto& row : rows) {
    if (ImGui::SmallButton(row.label)) {
      mode = row.value;
      spdlog::debug("Debug renderer mode: {}", debugModeName(mode));
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(row.description);
  }
  // ImGui wants End for each Begin, whatever Begin returned.
  ImGui::End();
}

} // namespace orvo
