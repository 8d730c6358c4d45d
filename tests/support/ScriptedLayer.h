#pragma once

#include "framework/Application.h"

#include "KeyEvent.h"
#include "OffscreenApplication.h"

#include <SDL3/SDL.h>
#include <imgui.h>

#include <functional>
#include <vector>

namespace orvo::test {

// A layer that runs a script at the start of every frame's update (frames count from 1), keeps
// every event that reaches it and the delta time of every update, and, when asked, draws a window
// of the user interface at a fixed place. The application builds it, so its settings are static.
class ScriptedLayer : public ILayer {
public:
  static inline std::function<void(int frame)> script;
  static inline std::vector<SDL_Event> events;
  static inline std::vector<float> deltas;
  static inline int imGuiFrames = 0;
  // The user interface's own window, where the mouse can rest over the interface.
  static inline bool drawsWindow = false;
  static constexpr float windowX = 100.0f, windowY = 100.0f, windowSize = 150.0f;

  ScriptedLayer() {
    script = nullptr;
    events.clear();
    deltas.clear();
    imGuiFrames = 0;
    drawsWindow = false;
  }
  void onEvent(const SDL_Event& event) override { events.push_back(event); }
  void onUpdate(float deltaSeconds) override {
    deltas.push_back(deltaSeconds);
    if (script)
      script(static_cast<int>(deltas.size()));
  }
  void onRender(FrameContext&) override {}
  void onImGui() override {
    ++imGuiFrames;
    if (!drawsWindow)
      return;
    ImGui::SetNextWindowPos(ImVec2(windowX, windowY), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(windowSize, windowSize), ImGuiCond_Always);
    ImGui::Begin("Scripted window", nullptr, ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("over the race");
    ImGui::End();
  }
};

// Events as SDL delivers them to the application's window.
inline SDL_Event windowEvent(SDL_EventType type) {
  SDL_Event event{};
  event.type = type;
  event.window.windowID = SDL_GetWindowID(Application::get()->getWindow()->getWindow());
  return event;
}

inline SDL_Event windowKeyEvent(SDL_EventType type, SDL_Scancode scancode, bool repeat = false) {
  return keyEvent(type, scancode, repeat, SDL_GetWindowID(Application::get()->getWindow()->getWindow()));
}

inline SDL_Event mouseMotion(float x, float y) {
  SDL_Event event{};
  event.type = SDL_EVENT_MOUSE_MOTION;
  event.motion.windowID = SDL_GetWindowID(Application::get()->getWindow()->getWindow());
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

inline void push(SDL_Event event) { SDL_PushEvent(&event); }

} // namespace orvo::test
