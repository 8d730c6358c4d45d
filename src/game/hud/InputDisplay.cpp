/*
 * Paints the driver's inputs as bars straight onto ImGui's draw list. The window's size is worked
 * out first from the bar measures and the current style, then the window is pinned by its bottom
 * left corner and filled from the top down: label, throttle and brake, steering. The steering bar
 * keeps no state and takes its place from the caller, so another window can draw it too.
 */
#include "InputDisplay.h"

#include <imgui.h>

#include <algorithm>

namespace orvo {

namespace {

constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoInputs |
                                    ImGuiWindowFlags_NoFocusOnAppearing;
constexpr float kBarWidth = 18.0f;
constexpr float kBarHeight = 70.0f;
constexpr float kSteeringWidth = 120.0f;
constexpr float kSteeringHeight = 10.0f;
constexpr float kMargin = 20.0f;

const ImU32 kTrough = IM_COL32(255, 255, 255, 40);
const ImU32 kThrottle = IM_COL32(50, 230, 50, 255);
const ImU32 kBrake = IM_COL32(255, 50, 50, 255);
const ImU32 kSteering = IM_COL32(0, 255, 204, 255);

// A bar filling upwards from its bottom by `amount` (0 to 1).
void verticalBar(ImDrawList& list, ImVec2 min, float amount, ImU32 fill) {
  const ImVec2 max(min.x + kBarWidth, min.y + kBarHeight);
  list.AddRectFilled(min, max, kTrough, 3.0f);
  // Screen y grows downwards, so the fill's top rises from the bottom edge: an amount of 0.25 puts
  // it 0.25 * 70 = 17.5 above max.y. The clamp keeps the fill inside the trough.
  const float top = max.y - kBarHeight * std::clamp(amount, 0.0f, 1.0f);
  list.AddRectFilled(ImVec2(min.x, top), max, fill, 3.0f);
}

} // namespace

void InputDisplay::draw(const TelemetrySample& car) {
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();
  const ImVec2 padding = ImGui::GetStyle().WindowPadding;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const ImVec2 size(2.0f * padding.x + kSteeringWidth,
                    2.0f * padding.y + kBarHeight + spacing + kSteeringHeight + ImGui::GetTextLineHeight());
  ImGui::SetNextWindowPos(ImVec2(viewport.Pos.x + kMargin, viewport.Pos.y + viewport.Size.y - kMargin),
                          ImGuiCond_Always, ImVec2(0.0f, 1.0f));
  ImGui::SetNextWindowSize(size);
  ImGui::SetNextWindowBgAlpha(0.5f);
  if (ImGui::Begin(kWindowName, nullptr, kFlags)) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    list.AddText(origin, IM_COL32(200, 200, 200, 255), "THR BRK");
    const ImVec2 bars(origin.x, origin.y + ImGui::GetTextLineHeight());
    verticalBar(list, ImVec2(bars.x + 4.0f, bars.y), car.throttle, kThrottle);
    verticalBar(list, ImVec2(bars.x + 4.0f + kBarWidth + spacing, bars.y), car.brake, kBrake);

    drawSteeringBar(list, ImVec2(bars.x, bars.y + kBarHeight + spacing), car.steering);
    // Shapes on the draw list do not move ImGui's cursor, so this empty item claims their space in
    // the window.
    ImGui::Dummy(ImVec2(kSteeringWidth, kBarHeight + spacing + kSteeringHeight + ImGui::GetTextLineHeight()));
  }
  ImGui::End();
}

ImVec2 InputDisplay::drawSteeringBar(ImDrawList& list, ImVec2 at, float steering) {
  // Steering is positive to the left: the bar grows from the middle towards the turn.
  const float middle = at.x + kSteeringWidth * 0.5f;
  list.AddRectFilled(at, ImVec2(at.x + kSteeringWidth, at.y + kSteeringHeight), kTrough, 3.0f);
  // A steering of 0.5 gives -0.5 * 120 * 0.5 = -30, a fill from 30 left of the middle up to it; -1
  // gives +60, the bar's right end.
  const float reach = -std::clamp(steering, -1.0f, 1.0f) * kSteeringWidth * 0.5f;
  list.AddRectFilled(ImVec2(std::min(middle, middle + reach), at.y),
                     ImVec2(std::max(middle, middle + reach), at.y + kSteeringHeight), kSteering, 3.0f);
  // Drawn last, so the middle stays marked over the fill.
  list.AddLine(ImVec2(middle, at.y - 2.0f), ImVec2(middle, at.y + kSteeringHeight + 2.0f),
               IM_COL32(255, 255, 255, 160));
  return ImVec2(kSteeringWidth, kSteeringHeight);
}

} // namespace orvo
