/*
 * Runs Dear ImGui on the SDL3 and Vulkan backends and records its drawing at the end of a frame.
 * create builds the descriptor pool, the ImGui context with its font and style, then the two
 * backends, noting each finished stage so the destructor can undo a partial start. Events are fed
 * in between frames, and render builds and draws the interface, then closes the window's rendering
 * pass. The ImGui calls all work on the library's current context.
 */
#include "ImGuiRenderer.h"

#include "rhi/ResultName.h"
#include "rhi/SwapchainPass.h"

#include <backends/imgui_impl_sdl3.h>
#include <backends/imgui_impl_vulkan.h>
#include <fmt/format.h>

#include <filesystem>

namespace orvo {

ImGuiRenderer::ImGuiRenderer(std::shared_ptr<wsi::SDLWindow> win, rhi::VulkanContext* ctx)
    : window(std::move(win)), context(ctx), device(ctx->getDevice()) {
  label.pLabelName = "ImGuiPass";
  label.color[0] = 0.8235f;
  label.color[1] = 0.0588f;
  label.color[2] = 0.2235f;
  label.color[3] = 1.0f;
}

std::expected<std::unique_ptr<ImGuiRenderer>, std::string> ImGuiRenderer::create(std::shared_ptr<wsi::SDLWindow> window,
                                                                                 rhi::VulkanContext* context) {
  // Owned from the start, so every early return below runs the destructor, which releases just
  // what has been set up.
  std::unique_ptr<ImGuiRenderer> renderer(new ImGuiRenderer(std::move(window), context));

  // The free flag on the pool lets the backend return single descriptor sets, as it does when a
  // texture is removed.
  const VkDescriptorPoolSize poolSize{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1000};
  const VkDescriptorPoolCreateInfo poolInfo{.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO,
                                            .flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT,
                                            .maxSets = 1000,
                                            .poolSizeCount = 1,
                                            .pPoolSizes = &poolSize};
  if (const VkResult result =
          vkCreateDescriptorPool(renderer->device->getHandle(), &poolInfo, nullptr, &renderer->descriptorPool);
      result != VK_SUCCESS)
    return std::unexpected(std::string(rhi::resultName(result)));

  // Checked before the context exists, so a missing font becomes an error message instead of a
  // failure inside ImGui.
  if (!std::filesystem::is_regular_file(kFontFile))
    return std::unexpected(fmt::format("the font file {} is missing", kFontFile));

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  renderer->contextCreated = true;
  // Every panel is placed by its layer each frame: there is no layout worth a file in the
  // player's working folder.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
  ImGui::StyleColorsDark();
  // Saved before any scaling, as rescaleStyle starts from this copy each time.
  renderer->baseStyle = ImGui::GetStyle();
  renderer->rescaleStyle(renderer->window->getContentScale());

  if (!ImGui_ImplSDL3_InitForVulkan(renderer->window->getWindow()))
    return std::unexpected("Failed to initialize ImGui with SDL3 for Vulkan");
  renderer->platformInitialised = true;

  auto& swapchain = context->getSwapchain();
  const VkFormat colorFormat = swapchain.getFormat();
  ImGui_ImplVulkan_InitInfo initInfo{};
  initInfo.ApiVersion = VK_API_VERSION_1_4;
  initInfo.Instance = context->getInstance();
  initInfo.PhysicalDevice = renderer->device->getPhysicalDevice();
  initInfo.Device = renderer->device->getHandle();
  initInfo.QueueFamily = renderer->device->getQueueFamilyIndex();
  initInfo.Queue = renderer->device->getQueue();
  initInfo.DescriptorPool = renderer->descriptorPool;
  initInfo.MinImageCount = swapchain.getImageCount();
  initInfo.ImageCount = swapchain.getImageCount();
  initInfo.PipelineCache = renderer->pipelineCache;
  // There is no render pass object, so the backend's pipeline is built for the swapchain's colour
  // format given here; it must match the pass that render draws in.
  initInfo.UseDynamicRendering = true;
  initInfo.PipelineRenderingCreateInfo = {.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO,
                                          .colorAttachmentCount = 1,
                                          .pColorAttachmentFormats = &colorFormat};
  if (!ImGui_ImplVulkan_Init(&initInfo))
    return std::unexpected("Failed to initialize ImGui Vulkan backend");
  renderer->rendererInitialised = true;
  return renderer;
}

// Waits for the GPU first, since submitted frames may still use the backend's buffers and
// descriptors. The backends go before the context they are attached to, and the pool goes last
// because the Vulkan backend frees its sets from it.
ImGuiRenderer::~ImGuiRenderer() {
  device->waitIdle();
  if (rendererInitialised)
    ImGui_ImplVulkan_Shutdown();
  if (platformInitialised)
    ImGui_ImplSDL3_Shutdown();
  if (contextCreated)
    ImGui::DestroyContext();
  if (descriptorPool != VK_NULL_HANDLE)
    vkDestroyDescriptorPool(device->getHandle(), descriptorPool, nullptr);
}

void ImGuiRenderer::rescaleStyle(float contentScale) {
  ImGuiStyle& style = ImGui::GetStyle();
  // Going from scale 2 to 1.5 gives 1.5 times the base sizes, not 3 times. FontScaleDpi scales
  // text the same way, so the 16-pixel font shows at 24.
  style = baseStyle;
  style.ScaleAllSizes(contentScale);
  style.FontScaleDpi = contentScale;
}

void ImGuiRenderer::processEvent(const SDL_Event& event) {
  ImGui_ImplSDL3_ProcessEvent(&event);
}

UiCapture ImGuiRenderer::capture() const {
  const ImGuiIO& io = ImGui::GetIO();
  return {.mouse = io.WantCaptureMouse, .keyboard = io.WantCaptureKeyboard};
}

void ImGuiRenderer::render(FrameContext& frame, const std::function<void()>& buildUi) {
  auto& swapchain = context->getSwapchain();
  const VkCommandBuffer commandBuffer = frame.commandBuffer;
  VULKAN_HPP_DEFAULT_DISPATCHER.vkCmdBeginDebugUtilsLabelEXT(commandBuffer, &label);
  // The user interface goes over the layers' picture, in their last pass where they left it open.
  if (!frame.windowPassOpen)
    frame.drains +=
        rhi::beginSwapchainRendering(commandBuffer, swapchain, {.imageIndex = frame.imageIndex, .keepPicture = true});

  // Both backends prepare their frame before ImGui::NewFrame, which consumes the display size and
  // input they supply.
  ImGui_ImplVulkan_NewFrame();
  ImGui_ImplSDL3_NewFrame();
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window->getWindow(), &width, &height);
  // A window without area would divide by zero below. The values set here replace the SDL
  // backend's: a 1280-wide window over a 2560-wide swapchain gets a scale of 2.
  if (width > 0 && height > 0) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(static_cast<float>(swapchain.getExtent().width) / static_cast<float>(width),
                                        static_cast<float>(swapchain.getExtent().height) / static_cast<float>(height));
  }
  ImGui::NewFrame();
  buildUi();
  ImGui::EndFrame();
  ImGui::Render();
  ImGui_ImplVulkan_RenderDrawData(ImGui::GetDrawData(), commandBuffer);

  // Ends the pass whether it was opened here or left open by a layer; the cleared flag tells later
  // code that it is closed.
  vkCmdEndRendering(commandBuffer);
  frame.windowPassOpen = false;
  VULKAN_HPP_DEFAULT_DISPATCHER.vkCmdEndDebugUtilsLabelEXT(commandBuffer);
}

} // namespace orvo
