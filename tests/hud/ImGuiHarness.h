#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvo::test {

// A Dear ImGui context of its own with a built font atlas and a display size, stepped frame by frame
// without any renderer. The mouse is driven through the ordinary input queue, so widgets see real
// hovers and clicks.
class ImGuiHarness {
public:
  using Draw = std::function<void()>;

  // Dear ImGui's own font, or the font file's at the given size.
  explicit ImGuiHarness(ImVec2 displaySize, const char* fontFile = nullptr, float fontPixels = 0.0f) {
    previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    if (fontFile != nullptr)
      fontLoaded = io.Fonts->AddFontFromFileTTF(fontFile, fontPixels) != nullptr;
    io.IniFilename = nullptr;
    io.DisplaySize = displaySize;
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~ImGuiHarness() {
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);
  }
  ImGuiHarness(const ImGuiHarness&) = delete;
  ImGuiHarness& operator=(const ImGuiHarness&) = delete;

  // One whole frame; the style and window stacks must be as balanced after the draw as before it.
  void frame(const Draw& draw) {
    ImGui::NewFrame();
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const int colors = g.ColorStack.Size;
    const int styleVars = g.StyleVarStack.Size;
    const int windows = g.CurrentWindowStack.Size;
    draw();
    balanced = balanced && colors == g.ColorStack.Size && styleVars == g.StyleVarStack.Size &&
               windows == g.CurrentWindowStack.Size;
    ImGui::EndFrame();
  }
  void frames(int count, const Draw& draw) {
    for (int i = 0; i < count; ++i)
      frame(draw);
  }

  void click(ImVec2 position, const Draw& draw) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(position.x, position.y);
    frame(draw);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    frame(draw);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    frame(draw);
  }

  // Sweeps the mouse down a window, near its left edge and down its middle, and lists the widgets it
  // hovered, top to bottom, each with a point inside it. Finds widgets without knowing the layout.
  std::vector<std::pair<ImGuiID, ImVec2>> widgetsIn(const char* windowName, const Draw& draw) {
    std::vector<std::pair<ImGuiID, ImVec2>> found;
    ImGuiWindow* window = ImGui::FindWindowByName(windowName);
    if (window == nullptr || !window->Active)
      return found;
    const ImVec2 top = window->Pos;
    const ImVec2 size = window->Size;
    ImGuiIO& io = ImGui::GetIO();
    for (float y = top.y + 1.0f; y < top.y + size.y; y += 2.0f) {
      for (const float x : {top.x + std::min(40.0f, size.x * 0.25f), top.x + size.x * 0.5f}) {
        const ImVec2 point(x, y);
        io.AddMousePosEvent(point.x, point.y);
        frame(draw);
        const ImGuiID hovered = ImGui::GetCurrentContext()->HoveredId;
        const bool seen = std::ranges::any_of(found, [&](const auto& widget) { return widget.first == hovered; });
        if (hovered != 0 && !seen)
          found.emplace_back(hovered, point);
      }
    }
    io.AddMousePosEvent(-FLT_MAX, -FLT_MAX);
    frame(draw);
    return found;
  }

  // Where the widget with this label sits in the window, if it is there.
  std::optional<ImVec2> find(const char* windowName, const char* label, const Draw& draw) {
    ImGuiWindow* window = ImGui::FindWindowByName(windowName);
    if (window == nullptr)
      return std::nullopt;
    const ImGuiID id = window->GetID(label);
    for (const auto& [widget, point] : widgetsIn(windowName, draw))
      if (widget == id)
        return point;
    return std::nullopt;
  }

  // The text one frame of `draw` shows, as Dear ImGui's own log captures it: every window's lines.
  std::string shownText(const Draw& draw) {
    std::string text;
    frame([&] {
      ImGui::LogToBuffer();
      draw();
      text = ImGui::GetCurrentContext()->LogBuffer.c_str();
      ImGui::LogFinish();
    });
    return text;
  }

  static ImGuiWindow* shownWindow(const char* name) {
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    return window != nullptr && window->Active ? window : nullptr;
  }

  bool stacksBalanced() const { return balanced; }
  // Whether the font file asked for was read.
  bool isFontLoaded() const { return fontLoaded; }

private:
  ImGuiContext* previous = nullptr;
  ImGuiContext* context = nullptr;
  bool balanced = true;
  bool fontLoaded = false;
};

} // namespace orvo::test
