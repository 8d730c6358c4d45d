#include "DebugLayer.h"

#include "Application.h"
#include "Geometry.h"
#include "InputRouting.h"
#include "rhi/PipelineBuilder.h"
#include "rhi/SwapchainPass.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

namespace orvo {

namespace {

// The top 24 bits of one generator output, as a float in [0, 1).
float unitFloat(std::mt19937& random) {
  return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
}

} // namespace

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

DebugLayer::DebugLayer()
    : random(std::random_device{}()), scene(Application::get()->getScene()), context(Application::get()->getContext()),
      passTimer(&Application::get()->getPassTimer()), debugPass(passTimer->addPass("debug")) {
  if (scene == nullptr)
    fatalError("The debug layer needs the application's scene: call setScene before run");
  createDepthImage();

  const VkFormat colorFormat = context->getSwapchain().getFormat();
  pipeline = rhi::PipelineBuilder()
                 .addDescriptor(0, scene->getDescriptor())
                 .addPushConstantRange(
                     {VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(DebugPushConstants)})
                 .addMeshVertexInput(0)
                 .addShader({"assets/shaders/debug.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
                 .addShader({"assets/shaders/debug.frag.glsl", VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
                 .addColorAttachment(colorFormat, rhi::kOpaqueColorBlend)
                 .setDepthFormat(VK_FORMAT_D32_SFLOAT)
                 .setName("DebugPipeline")
                 .build(context->getDevice());

  for (auto& color : palette) {
    const float red = unitFloat(random);
    const float green = unitFloat(random);
    const float blue = unitFloat(random);
    color = {red, green, blue, 1.0f};
  }
}

void DebugLayer::createDepthImage() {
  const VkExtent2D extent = context->getSwapchain().getExtent();
  depthImage = rhi::Image::create({.width = extent.width,
                                   .height = extent.height,
                                   .usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                                   .format = VK_FORMAT_D32_SFLOAT,
                                   .generateMipmaps = false,
                                   .samples = VK_SAMPLE_COUNT_1_BIT,
                                   .name = "BasicPipeline_DepthBuffer",
                                   .device = context->getDevice(),
                                   .flags = 0,
                                   .layers = 1})
                   .value();
  firstFrame = true;
}

void DebugLayer::onEvent(const SDL_Event& event) {
  if (isFreshKeyDown(event) && static_cast<int32_t>(event.key.scancode) == toggleScancode) {
    enabled = !enabled;
    spdlog::debug("Toggled debug renderer: {}", enabled ? "ON" : "OFF");
  }
}

void DebugLayer::onRender(FrameContext& frame) {
  if (!enabled)
    return;
  auto& swapchain = context->getSwapchain();
  const VkExtent2D extent = swapchain.getExtent();
  // The depth image follows the swapchain when the window changes size.
  if (depthImage->getExtent().width != extent.width || depthImage->getExtent().height != extent.height)
    createDepthImage();

  const VkImageMemoryBarrier2 depthBarrier{
      .sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2,
      .srcStageMask = VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT,
      .srcAccessMask = 0,
      .dstStageMask = VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT,
      .dstAccessMask = VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
      .oldLayout = firstFrame ? VK_IMAGE_LAYOUT_UNDEFINED : VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
      .newLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
      .image = depthImage->getHandle(),
      .subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1}};
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  const VkDependencyInfo dependency{
      .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO, .imageMemoryBarrierCount = 1, .pImageMemoryBarriers = &depthBarrier};
  vkCmdPipelineBarrier2(commandBuffer, &dependency);

  const VkRect2D area{{0, 0}, extent};
  const VkViewport viewport{0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height),
                            0.0f, 1.0f};
  vkCmdSetScissor(commandBuffer, 0, 1, &area);
  vkCmdSetViewport(commandBuffer, 0, 1, &viewport);

  const VkRenderingAttachmentInfo depthAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
                                                  .imageView = depthImage->getImageView(),
                                                  .imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                                                  .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                                  .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
                                                  .clearValue = {.depthStencil = {1.0f, 0}}};
  passTimer->begin(commandBuffer, debugPass);
  rhi::beginSwapchainRendering(commandBuffer, swapchain,
                               {.imageIndex = frame.imageIndex, .depthAttachment = &depthAttachment});
  drawObjects(frame);
  vkCmdEndRendering(commandBuffer);
  passTimer->end(commandBuffer, debugPass);
  firstFrame = false;
}

void DebugLayer::drawObjects(FrameContext& frame) {
  const auto& objects = scene->getObjects();
  for (size_t i = 0; i < objects.size(); ++i) {
    const GameObject& object = *objects[i];
    const auto& mesh = object.getMesh();
    // Patches mean something only to the tessellation stages; read as triangles they would be a
    // tangle of wrong faces.
    if (!mesh || !mesh->getVertexBuffer() || !mesh->getIndexBuffer() || mesh->getPatchControlPoints() != 0)
      continue;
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
  ImGui::Text("Current Mode: %s", debugModeName(mode));
  const struct {
    const char* label;
    Mode value;
    const char* description;
  } rows[] = {{"ObjIndex", ObjectColor, "Random colored objects"},
              {"Normals", Normals, "Visualize vertex normals"},
              {"UV", TextureCoordinates, "Visualize vertex UVs"}};
  for (const auto& row : rows) {
    if (ImGui::SmallButton(row.label))
      mode = row.value;
    ImGui::SameLine();
    ImGui::TextUnformatted(row.description);
  }
  ImGui::End();
}

} // namespace orvo
