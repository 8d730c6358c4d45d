#pragma once

#include "framework/rhi/IWindow.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <string_view>

namespace orvo::wsi {

// The window's creation record: its size in screen units and its title.
struct WindowInfo {
  uint32_t width = 1280;
  uint32_t height = 720;
  std::string_view title = "orvo-framework";
};

// The window on SDL3. Its destruction also shuts SDL down.
class SDLWindow : public rhi::IWindow {
public:
  explicit SDLWindow(const WindowInfo& info);
  ~SDLWindow() override;
  SDLWindow(const SDLWindow&) = delete;
  SDLWindow& operator=(const SDLWindow&) = delete;

  // The window's size in pixels now, not as it was created: the swapchain takes it wherever the
  // surface leaves the size to the program (Wayland, headless, after a switch to full screen).
  std::pair<int32_t, int32_t> framebufferSize() const override;
  std::expected<void, std::string> createSurface(const VkInstance& instance, VkSurfaceKHR* surface) override;
  std::expected<std::vector<const char*>, std::string> requiredInstanceExtensions() const override;

  SDL_Window* getWindow() const { return window; }
  float getContentScale() const { return contentScale; }

private:
  float contentScale = 1.0f;
  std::pair<int32_t, int32_t> windowSize{};
  SDL_Window* window = nullptr;
};

} // namespace orvo::wsi
