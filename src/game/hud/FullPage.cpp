/*
 * Begins a styled ImGui window in the constructor and ends it in the destructor, so the object
 * must live until the page's last widget is drawn.
 */
#include "FullPage.h"

#include <imgui.h>

namespace orvo {

namespace {

constexpr ImGuiWindowFlags kFullPageFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove;

} // namespace

FullPage::FullPage(const char* windowName) {
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(viewport.Pos.x + viewport.Size.x * 0.5f, viewport.Pos.y + viewport.Size.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // Set anew each frame, so the page follows a resized game window.
  ImGui::SetNextWindowSize(ImVec2(viewport.Size.x * 0.94f, viewport.Size.y * 0.94f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 12.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 2.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.05f, 0.05f, 0.05f, 0.92f));
  ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.0f, 1.0f, 0.8f, 0.5f));
  visible = ImGui::Begin(windowName, nullptr, kFullPageFlags);
}

// End is due even when Begin returned false, and both pop counts must match the constructor's
// pushes.
FullPage::~FullPage() {
  ImGui::End();
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(2);
}

} // namespace orvo
