#include "PauseMenu.h"

#include "QualityChoice.h"

#include "framework/FirstPersonCamera.h"

#include <SDL3/SDL_events.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

namespace orvo {

namespace {

constexpr ImGuiWindowFlags kMenuFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;
constexpr int kThirdPersonIndex = 0;
constexpr int kFirstPersonIndex = 1;

bool coloredButton(const char* label, const ImVec4& color, const ImVec4& hovered, const ImVec2& size) {
  ImGui::PushStyleColor(ImGuiCol_Button, color);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hovered);
  const bool pressed = ImGui::Button(label, size);
  ImGui::PopStyleColor(2);
  return pressed;
}

} // namespace

PauseMenu::PauseMenu(std::shared_ptr<spdlog::logger> gameLog) : logger(std::move(gameLog)) {}

void PauseMenu::escape(bool& paused) {
  // Without keyboard navigation Dear ImGui leaves Escape to the game, open lists included.
  if (paused && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup)) {
    ImGui::ClosePopupsExceptModals();
    return;
  }
  paused = !paused;
}

void PauseMenu::draw(const HudLayout& layout, bool& paused, Settings& settings, bool& thirdPersonView,
                     FirstPersonCamera* camera, bool* ghostShown, bool* inputsShown, bool* telemetryOpen,
                     bool* controlsOpen, bool* replayOpen) {
  if (!paused)
    return;
  ImGui::SetNextWindowPos(layout.pauseMenuCentre(height), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(layout.pauseMenuWidth, 0.0f));
  // Taller than its area, the menu scrolls rather than covering a panel.
  ImGui::SetNextWindowSizeConstraints(ImVec2(layout.pauseMenuWidth, 0.0f),
                                      ImVec2(layout.pauseMenuWidth, layout.pauseMenuArea.height()));

  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, layout.scaled(12.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, layout.scaled(6.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(layout.scaled(10.0f), layout.scaled(15.0f)));
  // In whole pixels: the window's height fits its content and padding to the pixel below, so a
  // fraction of a pixel of padding (at 800 x 600, say) left the content a third of a pixel too tall
  // and put up a scrollbar.
  const float padding = std::round(layout.scaled(20.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(padding, padding));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.05f, 0.05f, 0.05f, 0.9f));
  ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.0f, 1.0f, 0.8f, 0.5f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, layout.scaled(2.0f));

  if (ImGui::Begin("PAUSE MENU", &paused, kMenuFlags)) {
    height = ImGui::GetWindowHeight();
    ImGui::SetWindowFontScale(1.5f);
    ImGui::TextColored(ImVec4(0.0f, 1.0f, 0.8f, 1.0f), "GAME PAUSED");
    ImGui::SetWindowFontScale(1.0f);
    ImGui::Separator();
    ImGui::Spacing();

    if (coloredButton("RESUME RACE", ImVec4(0.0f, 0.6f, 0.5f, 1.0f), ImVec4(0.0f, 0.8f, 0.7f, 1.0f),
                      ImVec2(-1.0f, layout.scaled(45.0f))))
      paused = false;

    ImGui::TextUnformatted("VIDEO SETTINGS");
    // The window and the game take the new settings on their next frame.
    if (bool fullscreen = settings.get().fullscreen; ImGui::Checkbox("FULLSCREEN MODE", &fullscreen))
      settings.setFullscreen(fullscreen);
    if (GraphicsQuality quality = settings.get().quality; drawQualityChoice(quality)) {
      settings.setQuality(quality);
      logger->info("Graphics quality set to {}", qualityName(quality));
    }

    if (camera != nullptr)
      camera->setThirdPerson(thirdPersonView);
    drawCameraViewChoice(thirdPersonView);

    // The hot-lap tools share the ghost car's rows, so the menu keeps its height.
    if (ghostShown != nullptr) {
      ImGui::TextUnformatted("HOT LAP");
      if (telemetryOpen != nullptr) {
        ImGui::SameLine();
        // Beside the replay's button when there is one.
        const float width = replayOpen != nullptr
                                ? 0.5f * (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x)
                                : -1.0f;
        if (ImGui::Button("TELEMETRY", ImVec2(width, 0.0f)))
          *telemetryOpen = true;
      }
      if (replayOpen != nullptr) {
        ImGui::SameLine();
        if (ImGui::Button("REPLAY", ImVec2(-1.0f, 0.0f)))
          *replayOpen = true;
      }
      if (ImGui::Checkbox("GHOST CAR", ghostShown))
        logger->info("Ghost car is now {}", *ghostShown ? "ON" : "OFF");
      if (inputsShown != nullptr) {
        ImGui::SameLine();
        if (ImGui::Checkbox("INPUT DISPLAY", inputsShown))
          logger->info("Input display is now {}", *inputsShown ? "ON" : "OFF");
      }
    }

    ImGui::TextUnformatted("SOUND");
    // Beside the sound's heading, so the menu keeps its height.
    if (controlsOpen != nullptr) {
      ImGui::SameLine();
      if (ImGui::Button("CONTROLS", ImVec2(-1.0f, 0.0f)))
        *controlsOpen = true;
    }
    // The sound follows the slider at once; the file is written when it is let go.
    int volume = settings.get().volume;
    if (ImGui::SliderInt("VOLUME", &volume, 0, 100, "%d %%", ImGuiSliderFlags_AlwaysClamp))
      settings.previewVolume(volume);
    if (ImGui::IsItemDeactivatedAfterEdit()) {
      settings.setVolume(volume);
      logger->info("Volume set to {} %", volume);
    }

    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();

    if (coloredButton("QUIT TO DESKTOP", ImVec4(0.4f, 0.0f, 0.0f, 1.0f), ImVec4(0.7f, 0.0f, 0.0f, 1.0f),
                      ImVec2(-1.0f, layout.scaled(40.0f)))) {
      SDL_Event quit{};
      quit.type = SDL_EVENT_QUIT;
      SDL_PushEvent(&quit);
    }
  }
  ImGui::End();
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(5);
}

void PauseMenu::drawCameraViewChoice(bool& thirdPersonView) {
  const int current = thirdPersonView ? kThirdPersonIndex : kFirstPersonIndex;
  if (!ImGui::BeginCombo("##CameraView", kCameraViews[current])) {
    viewListOpen = false;
    return;
  }
  // Said once per opening, so that a script driving the menu knows the list is there to pick from:
  // not in the list's first frame, in which it is laid out unseen and takes no clicks, but in the
  // next, once it is drawn where a click finds it.
  if (!viewListOpen && !ImGui::IsWindowAppearing()) {
    logger->debug("Camera view list opened");
    viewListOpen = true;
  }
  for (int index = 0; index < IM_ARRAYSIZE(kCameraViews); ++index) {
    const bool selected = index == current;
    if (ImGui::Selectable(kCameraViews[index], selected) && !selected) {
      thirdPersonView = index == kThirdPersonIndex;
      logger->info("Camera view switched to {}", kCameraViews[index]);
    }
    if (selected)
      ImGui::SetItemDefaultFocus();
  }
  ImGui::EndCombo();
}

} // namespace orvo
