#pragma once

#include "ApplicationSpec.h"
#include "DefaultKeys.h"
#include "ILayer.h"
#include "ImGuiRenderer.h"
#include "FatalError.h"
#include "Scene.h"
#include "StartupPhases.h"
#include "rhi/PassTimer.h"
#include "rhi/VulkanContext.h"
#include "wsi/SDLGamepads.h"
#include "wsi/SDLWindow.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_scancode.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvo {

class DebugLayer;

// Where a frame's time went on the CPU, in milliseconds: the whole frame (waits for the GPU and the
// display included), the layers' and the scene's updates, and the recording of the frame.
struct FrameTimes {
  double frame = 0.0;
  double update = 0.0;
  double record = 0.0;
  // What the frame recorded that makes the CPU renderer wait for all the work before it.
  uint32_t drains = 0;
};

// The framework's top object: window, GPU context, user interface and the layer stack, driven by
// one frame loop. One instance per process, reachable through get().
class Application {
public:
  explicit Application(const ApplicationSpec& spec);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* get() { return instance; }

  // H shows and hides the overlay with every panel, until the game binds other keys.
  void setOverlayKeys(std::vector<SDL_Scancode> keys) { overlayKeys = std::move(keys); }
  // The debug renderer's switch (X), kept for the debug layer until run pushes it.
  void setDebugViewKeys(std::vector<SDL_Scancode> keys);
  // While set, every event goes to it first, and one it answers true for goes nowhere else: a page
  // that waits for a key to bind takes that key from the game and the interface alike.
  void grabInput(std::function<bool(const SDL_Event&)> grab) { inputGrab = std::move(grab); }

  void run();
  // Ends the frame loop after the frame in progress.
  void quit() { running = false; }

  // Appends a T made from `arguments` to the top of the stack and returns it; a second layer of
  // the same type is a programming error.
  template <class T, class... Arguments> T& pushLayer(Arguments&&... arguments) {
    for (const auto& layer : layers) {
      if (dynamic_cast<T*>(layer.get()) != nullptr)
        fatalError("The Application already has an instance of the Layer being registered");
    }
    auto layer = std::make_unique<T>(std::forward<Arguments>(arguments)...);
    T& added = *layer;
    layers.push_back(std::move(layer));
    return added;
  }

  // The run's one settings value: the pause menu changes it, the game reads it.
  Settings& getSettings() { return spec.settings; }
  std::shared_ptr<rhi::VulkanContext> getContext() const { return context; }
  std::shared_ptr<wsi::SDLWindow> getWindow() const { return window; }
  // The debug renderer, once run has pushed it.
  DebugLayer* getDebugLayer() const { return debugLayer; }
  // Takes ownership of the scene, destroying the one held before.
  void setScene(std::unique_ptr<Scene> newScene) { scene = std::move(newScene); }
  Scene* getScene() const { return scene.get(); }
  // GPU time per pass; layers register their passes, the application times the overlay.
  rhi::PassTimer& getPassTimer() { return *passTimer; }
  StartupPhases& getStartupPhases() { return startup; }
  // The last finished frame's times; frame covers the loop from the frame before.
  const FrameTimes& getLastFrameTimes() const { return lastFrameTimes; }
  // The share of the window's size the 3-D picture is drawn at, shown on the overlay's FPS line;
  // none where it is always drawn at the window's size.
  void setRenderScale(std::optional<float> scale) { renderScale = scale; }
  // The real time the frame in progress stands for, before the clamp that the layers' delta time
  // gets (which keeps cameras and panels sane after a stall): for a simulation that keeps to real
  // time on its own terms. 0 outside the loop.
  float getFrameRealSeconds() const { return frameRealSeconds; }

private:
  void handleEvent(const SDL_Event& event);
  void renderFrame(float deltaSeconds);
  void buildUi();

  static Application* instance;

  // First, so that it times everything the constructor does.
  StartupPhases startup;
  bool running = false;
  bool paused = false;
  // Declared before the layers so that it is destroyed after them.
  std::unique_ptr<Scene> scene;
  // The debug renderer at the top of the stack; while it is on, it alone renders.
  DebugLayer* debugLayer = nullptr;
  std::vector<std::unique_ptr<ILayer>> layers;
  std::unique_ptr<ImGuiRenderer> uiRenderer;
  std::shared_ptr<rhi::VulkanContext> context;
  std::shared_ptr<wsi::SDLWindow> window;
  std::unique_ptr<rhi::PassTimer> passTimer;
  rhi::PassTimer::Pass overlayPass = 0;
  FrameTimes lastFrameTimes;
  float frameRealSeconds = 0.0f;
  ApplicationSpec spec;
  // Whether the window was last put in full screen; it follows the settings at the next frame.
  bool windowFullscreen = false;
  bool overlayVisible = true;
  std::optional<std::vector<SDL_Scancode>> debugViewKeys;
  std::vector<SDL_Scancode> overlayKeys{std::begin(kDefaultOverlayKeys), std::end(kDefaultOverlayKeys)};
  std::function<bool(const SDL_Event&)> inputGrab;
  std::optional<float> renderScale;
  // Declared last: pads are closed before the window shuts SDL down.
  std::unique_ptr<wsi::SDLGamepads> gamepads;
};

// Frame time in seconds from two clock readings in nanoseconds, kept within 1 ms .. 100 ms.
float clampedDeltaSeconds(uint64_t previousNanoseconds, uint64_t nowNanoseconds);

} // namespace orvo
