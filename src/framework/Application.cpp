/*
 * Builds the window, Vulkan context, pads, interface renderer and pass timer in that order, since
 * later ones are made from earlier ones, then drives them from one loop. Each turn of run applies
 * the full-screen setting, hands pending events to handleEvent, measures the elapsed time and,
 * unless paused, calls renderFrame. Events go to the input grab, the switch, the interface, the
 * layers from the top down and last the scene, while updates go from the bottom up. The running
 * and paused flags, set by events, steer the loop.
 */
#include "Application.h"

#include "DebugLayer.h"
#include "FrameRateText.h"
#include "InputRouting.h"
#include "rhi/SwapchainPass.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <ranges>

namespace orvo {

Application* Application::instance = nullptr;

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The readings are subtracted as integers first, so a long uptime costs no precision. 16,000,000
// ns apart gives 0.016, two equal readings give 0.001 and a stall of 2 s gives 0.1. The later
// reading must come second, because the unsigned difference would wrap.
float clampedDeltaSeconds(uint64_t previousNanoseconds, uint64_t nowNanoseconds) {
  const auto seconds = static_cast<float>(static_cast<double>(nowNanoseconds - previousNanoseconds) / 1e9);
  return std::clamp(seconds, 0.001f, 0.1f);
}

Application::Application(const ApplicationSpec& applicationSpec) : spec(applicationSpec) {
  // Set before the members are made, so get() already answers during construction while the
  // pointers below are still null.
  instance = this;
  window = std::make_shared<wsi::SDLWindow>(
      wsi::WindowInfo{.width = spec.width, .height = spec.height, .title = spec.title});
  context = std::make_shared<rhi::VulkanContext>(
      rhi::VulkanContextInfo{.window = window, .configureExtensions = spec.configureExtensions});
  gamepads = std::make_unique<wsi::SDLGamepads>();
  auto renderer = ImGuiRenderer::create(window, context.get());
  if (!renderer)
    fatalError("Failed to initialize ImGui: {}", renderer.error());
  uiRenderer = std::move(*renderer);
  passTimer = std::make_unique<rhi::PassTimer>(context->getDevice());
  startup.mark("window and device");
}

Application::~Application() {
  // Layers and the scene are destroyed further down, so get() returns null in their destructors.
  instance = nullptr;
  gamepads.reset();
  passTimer.reset();
  spec.configureExtensions = nullptr;
  window.reset();
  context.reset();
  uiRenderer.reset();
  layers.clear();
  scene.reset();
}

void Application::setDebugViewKeys(std::vector<SDL_Scancode> keys) {
  debugViewKeys = std::move(keys);
  if (debugLayer != nullptr)
    debugLayer->setToggleKeys(*debugViewKeys);
}

void Application::run() {
  // Pushed last, so the debug layer sits on top and sees events before the other layers. Since
  // pushLayer refuses a second layer of one type, run can be called only once per application.
  debugLayer = &pushLayer<DebugLayer>();
  if (debugViewKeys)
    debugLayer->setToggleKeys(*debugViewKeys);
  // Registered after the layers' passes, so reports list it last.
  overlayPass = passTimer->addPass("overlay");

  running = true;
  bool firstFrame = true;
  uint64_t previous = SDL_GetTicksNS();
  auto frameStart = std::chrono::steady_clock::now();
  while (running) {
    // windowFullscreen starts false, so a setting that is already on takes effect before the first
    // frame. Comparing with the last value keeps SDL from being called on every turn.
    if (spec.settings.get().fullscreen != windowFullscreen) {
      windowFullscreen = spec.settings.get().fullscreen;
      SDL_SetWindowFullscreen(window->getWindow(), windowFullscreen);
    }

    SDL_Event event;
    if (paused && SDL_WaitEvent(&event)) {
      // The time spent minimised is no time in the game: the frame after a restore counts from here.
      previous = SDL_GetTicksNS();
      handleEvent(event);
    }
    while (SDL_PollEvent(&event))
      handleEvent(event);

    // Read after the events, so that a wait for them never ends up in the frame's delta.
    const uint64_t now = SDL_GetTicksNS();
    const float deltaSeconds = clampedDeltaSeconds(previous, now);
    // Not clamped: after a stall of 3 s this holds 3.0 while the layers get 0.1.
    frameRealSeconds = static_cast<float>(static_cast<double>(now - previous) / 1e9);
    previous = now;
    if (paused)
      continue;
    renderFrame(deltaSeconds);
    lastFrameTimes.frame = millisecondsSince(frameStart);
    frameStart = std::chrono::steady_clock::now();
    if (firstFrame) {
      startup.mark("first frame");
      spdlog::info("Start-up took {:.2f} s: {}", startup.totalSeconds(), startup.summary());
      firstFrame = false;
    }
  }
  // A failure thrown by renderFrame leaves the loop without passing here.
  spdlog::info("GPU time per pass: {}", passTimer->summary());
}

void Application::handleEvent(const SDL_Event& event) {
  // A claimed event skips the switch below as well, so a grab has to answer false for quit, resize
  // and restore events if the loop is to act on them.
  if (inputGrab && inputGrab(event))
    return;
  switch (event.type) {
  case SDL_EVENT_QUIT:
    // Only the loop's condition reads the flag, so unless the loop is paused one more frame is
    // drawn before it ends.
    running = false;
    break;
  case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
  case SDL_EVENT_WINDOW_RESTORED: {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window->getWindow(), &width, &height);
    spdlog::debug("Detected physical resize: {}x{}", width, height);
    context->recreateSwapchain();
    uiRenderer->rescaleStyle(window->getContentScale());
    paused = false;
    break;
  }
  case SDL_EVENT_GAMEPAD_ADDED:
  case SDL_EVENT_GAMEPAD_REMOVED:
    gamepads->onEvent(event);
    break;
  case SDL_EVENT_WINDOW_MINIMIZED:
    paused = true;
    spdlog::info("Paused application loop.");
    break;
  case SDL_EVENT_KEY_DOWN:
    // Handled ahead of the interface's capture check, so the overlay can be toggled while a panel
    // holds the keyboard. The event still travels on afterwards.
    if (isFreshKeyDown(event) && std::ranges::contains(overlayKeys, event.key.scancode))
      overlayVisible = !overlayVisible;
    break;
  default:
    break;
  }

  uiRenderer->processEvent(event);
  if (!reachesLayers(event, uiRenderer->capture()))
    return;
  for (auto& layer : std::views::reverse(layers))
    layer->onEvent(event);
  if (scene)
    scene->onEvent(event);
}

void Application::renderFrame(float deltaSeconds) {
  auto frame = context->beginFrame();
  // Like a lost device anywhere else in the frame, this ends the run through the caller's way out.
  if (!frame)
    throw rhi::Failure(frame.error());
  passTimer->startFrame(*frame, frame->gpuIdle);

  const auto updateStart = std::chrono::steady_clock::now();
  for (auto& layer : layers)
    layer->onUpdate(deltaSeconds);
  if (scene)
    scene->onUpdate(deltaSeconds, *frame);
  lastFrameTimes.update = millisecondsSince(updateStart);

  const auto recordStart = std::chrono::steady_clock::now();
  // Only drawing is replaced by the debug view; the updates above have already run for every layer
  // and the scene.
  if (debugLayer != nullptr && debugLayer->isEnabled()) {
    debugLayer->onRender(*frame);
  } else {
    for (auto& layer : layers)
      layer->onRender(*frame);
  }

  passTimer->begin(*frame, overlayPass);
  uiRenderer->render(*frame, [this] { buildUi(); });
  passTimer->end(*frame, overlayPass);

  // Presentation requires this layout, so the transition has to follow the overlay, the last thing
  // drawn into the image.
  rhi::recordSwapchainTransition(frame->commandBuffer, context->getSwapchain(), frame->imageIndex,
                                 {VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, 0, 0});
  ++frame->drains;
  passTimer->finishFrame(*frame);
  // Read before endFrame, so the time spent in that call counts towards the whole frame but not
  // towards recording.
  lastFrameTimes.record = millisecondsSince(recordStart);
  lastFrameTimes.drains = frame->drains;
  context->endFrame(*frame);
}

void Application::buildUi() {
  if (!overlayVisible)
    return;
  // The overlay's text and margin grow with the window's height, as they are at 720 pixels high.
  constexpr float kReferenceHeight = 720.0f;
  // A display height of 1080 gives 1.5: the margin becomes 15 and a base font size of 20 is pushed
  // as 30.
  const float scale = ImGui::GetIO().DisplaySize.y / kReferenceHeight;
  const ImGuiStyle& style = ImGui::GetStyle();
  // Until a size is pushed the base size may be left unset: the font's own size is it then.
  const float baseSize = style.FontSizeBase > 0.0f ? style.FontSizeBase : ImGui::GetFont()->LegacySize;
  ImGui::PushFont(nullptr, baseSize * scale);
  ImGui::SetNextWindowPos(ImVec2(10.0f * scale, 10.0f * scale), ImGuiCond_Always, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 1, 0, 1));
  constexpr ImGuiWindowFlags overlayFlags =
      ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
      ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNavInputs |
      ImGuiWindowFlags_NoNavFocus;
  ImGui::Begin("ORVO Framework", nullptr, overlayFlags);
  ImGui::Text("GPU: %s", context->getDevice()->getName().c_str());
  std::string frameRate = frameRateText(ImGui::GetIO().Framerate);
  if (renderScale)
    frameRate += fmt::format(", 3-D at {:.0f} %", *renderScale * 100.0f);
  // The text can contain a percent sign, which ImGui::Text would read as the start of a format
  // specifier.
  ImGui::TextUnformatted(frameRate.c_str());
  ImGui::End();
  // The count must match the three colours pushed above. Colours and font are restored before the
  // layers draw their panels, which would otherwise inherit them.
  ImGui::PopStyleColor(3);
  ImGui::PopFont();
  for (auto& layer : layers)
    layer->onImGui();
}

} // namespace orvo
