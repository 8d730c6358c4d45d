#pragma once

#include "InputRouting.h"
#include "rhi/Device.h"
#include "rhi/FrameContext.h"
#include "rhi/VulkanContext.h"
#include "wsi/SDLWindow.h"

#include <imgui.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace orvo {

// Draws the Dear ImGui user interface over the swapchain image, with dynamic rendering.
class ImGuiRenderer {
public:
  // The interface's font and its size before any scaling.
  static constexpr const char* kFontFile = "assets/fonts/GeistMono-Regular.ttf";
  static constexpr float kFontPixels = 16.0f;

  static std::expected<std::unique_ptr<ImGuiRenderer>, std::string>
  create(std::shared_ptr<wsi::SDLWindow> window, rhi::VulkanContext* context);
  ~ImGuiRenderer();
  ImGuiRenderer(const ImGuiRenderer&) = delete;
  ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

  void processEvent(const SDL_Event& event);
  // What the interface wants for itself, as of the last frame it built.
  UiCapture capture() const;
  void render(FrameContext& frame, const std::function<void()>& buildUi);
  // Applies the window's content scale to a fresh copy of the base style (never compounding).
  void rescaleStyle(float contentScale);

private:
  ImGuiRenderer(std::shared_ptr<wsi::SDLWindow> window, rhi::VulkanContext* context);

  VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
  VkPipelineCache pipelineCache = VK_NULL_HANDLE;
  VkDebugUtilsLabelEXT label{VK_STRUCTURE_TYPE_DEBUG_UTILS_LABEL_EXT};
  std::shared_ptr<wsi::SDLWindow> window;
  rhi::VulkanContext* context;
  std::shared_ptr<rhi::Device> device;
  ImGuiStyle baseStyle;
  bool contextCreated = false;
  bool platformInitialised = false;
  bool rendererInitialised = false;
};

} // namespace orvo
