#include "SDLWindow.h"

#include "framework/FatalError.h"

#include <SDL3/SDL_vulkan.h>
#include <spdlog/spdlog.h>

namespace orvo::wsi {

namespace {

std::string sizeText(std::pair<int32_t, int32_t> size) {
  return fmt::format("[w={}, h={}]", size.first, size.second);
}

} // namespace

SDLWindow::SDLWindow(const WindowInfo& info) {
  // The one start of SDL. Video is what the window needs; sound and game controllers are extras
  // a machine may lack (the game then runs silently, or with the keyboard alone).
  if (!SDL_Init(SDL_INIT_VIDEO)) {
    spdlog::error("SDL's video did not start: {}", SDL_GetError());
    fatalError("Failed to initialize windowing system.");
  }
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  SDL_InitSubSystem(SDL_INIT_GAMEPAD);

  const std::string title(info.title);
  window = SDL_CreateWindow(title.c_str(), static_cast<int>(info.width), static_cast<int>(info.height),
                            SDL_WINDOW_VULKAN | SDL_WINDOW_HIGH_PIXEL_DENSITY);
  contentScale = SDL_GetDisplayContentScale(SDL_GetPrimaryDisplay());
  if (contentScale <= 0.0f)
    contentScale = 1.0f;
  SDL_GetWindowSize(window, &windowSize.first, &windowSize.second);

  spdlog::info("Created Window\n\t- Title: {}\n\t- Window Size: {}\n\t- Framebuffer Size: {}", title,
               sizeText(windowSize), sizeText(framebufferSize()));
}

std::pair<int32_t, int32_t> SDLWindow::framebufferSize() const {
  // Asked every time: the window changes size (and so does the swapchain that follows it).
  std::pair<int32_t, int32_t> pixels{};
  SDL_GetWindowSizeInPixels(window, &pixels.first, &pixels.second);
  return pixels;
}

SDLWindow::~SDLWindow() {
  if (window != nullptr)
    SDL_DestroyWindow(window);
  SDL_Quit();
}

std::expected<void, std::string> SDLWindow::createSurface(const VkInstance& instance, VkSurfaceKHR* surface) {
  if (!SDL_Vulkan_CreateSurface(window, instance, nullptr, surface))
    return std::unexpected("Failed to create Vulkan Surface");
  return {};
}

std::expected<std::vector<const char*>, std::string> SDLWindow::requiredInstanceExtensions() const {
  Uint32 count = 0;
  const char* const* names = SDL_Vulkan_GetInstanceExtensions(&count);
  if (names == nullptr || count == 0)
    return std::unexpected("The window system's required Vulkan instance extensions are unavailable");
  return std::vector<const char*>(names, names + count);
}

} // namespace orvo::wsi
