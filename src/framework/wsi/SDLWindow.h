#pragma once

#include "framework/ApplicationSpec.h"
#include "framework/rhi/IWindow.h"

#include <SDL3/SDL.h>

namespace orvo::wsi {

// The window on SDL3. Its destruction also shuts SDL down.
class SDLWindow : public rhi::IWindow {
public:
  explicit SDLWindow(const ApplicationSpec& spec);
  ~SDLWindow() override;
  SDLWindow(const SDLWindow&) = delete;
  SDLWindow& operator=(const SDLWindow&) = delete;

  // The pixel size recorded at creation; the current size is SDL's to tell.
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
