#include "HudLayout.h"

#include <algorithm>

namespace orvo {

namespace {

// The follow camera's vertical field of view is fixed, so what it shows of the car stands at the
// same height on any screen and as wide as the height makes it, about the screen's centre line:
// half widths and edges here are fractions of the screen's height.
constexpr float kWheelHalfWidth = 0.27f;
constexpr float kWheelTop = 0.57f;
constexpr float kWheelBottom = 0.88f;
constexpr float kCarHalfWidth = 0.56f;
constexpr float kCarTop = 0.67f;

// Measures at the reference height.
constexpr float kCarDataWidth = 250.0f;
constexpr float kLapPanelWidth = 200.0f;
constexpr float kOffTrackWidth = 300.0f;
constexpr float kOffTrackTop = 50.0f;
constexpr float kInvalidBannerY = 150.0f;
constexpr float kEngineBannerY = 220.0f;
constexpr float kFinishBannerHeightFraction = 0.3f;
constexpr float kDemoNoticeHeightFraction = 0.4f;
constexpr float kPauseMenuWidth = 450.0f;

ScreenRect aboutCentreLine(const ScreenRect& screen, float halfWidth, float top, float bottom) {
  const float height = screen.height();
  const float centre = (screen.min.x + screen.max.x) * 0.5f;
  return {.min = {centre - halfWidth * height, screen.min.y + top * height},
          .max = {centre + halfWidth * height, screen.min.y + bottom * height}};
}

} // namespace

bool ScreenRect::overlaps(const ScreenRect& other) const {
  return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
}

bool ScreenRect::contains(const ScreenRect& other) const {
  return min.x <= other.min.x && min.y <= other.min.y && other.max.x <= max.x && other.max.y <= max.y;
}

void PanelPlace::apply() const {
  ImGui::SetNextWindowPos(position, ImGuiCond_Always, pivot);
  if (width > 0.0f)
    ImGui::SetNextWindowSize(ImVec2(width, 0.0f));
}

ScreenRect HudLayout::steeringWheelArea(const ScreenRect& screen) {
  return aboutCentreLine(screen, kWheelHalfWidth, kWheelTop, kWheelBottom);
}

ScreenRect HudLayout::carFromBehindArea(const ScreenRect& screen) {
  return aboutCentreLine(screen, kCarHalfWidth, kCarTop, 1.0f);
}

HudLayout HudLayout::of(ImVec2 origin, ImVec2 size, HudView view) {
  HudLayout layout;
  layout.scale = size.y / kReferenceHeight;
  layout.screen = {.min = origin, .max = ImVec2(origin.x + size.x, origin.y + size.y)};
  const float margin = layout.scaled(kMargin);

  layout.lapPanel = {.position = {layout.screen.max.x - margin - layout.scaled(kLapPanelWidth), origin.y + margin},
                     .width = layout.scaled(kLapPanelWidth)};
  // Below the lap panel in the bottom corner, clear of the steering wheel in the middle.
  layout.carData = {.position = {layout.screen.max.x - margin, layout.screen.max.y - margin},
                    .pivot = {1.0f, 1.0f},
                    .width = layout.scaled(kCarDataWidth)};
  if (view == HudView::Cockpit)
    layout.keepClear = steeringWheelArea(layout.screen);
  if (view == HudView::Chase) {
    // Beside the car there is no room on any usual screen: the panel rides above it at the left,
    // where nothing else stands.
    layout.keepClear = carFromBehindArea(layout.screen);
    layout.carData = {.position = {origin.x + margin, layout.keepClear->min.y - margin},
                      .pivot = {0.0f, 1.0f},
                      .width = layout.scaled(kCarDataWidth)};
  }

  layout.offTrackWarning = {
      .position = {origin.x + (size.x - layout.scaled(kOffTrackWidth)) * 0.5f, origin.y + layout.scaled(kOffTrackTop)},
      .width = layout.scaled(kOffTrackWidth)};
  // The banners stand on the viewport's size alone, not its origin.
  layout.invalidBanner = {size.x * 0.5f, layout.scaled(kInvalidBannerY)};
  layout.engineBanner = {size.x * 0.5f, layout.scaled(kEngineBannerY)};
  layout.finishBanner = {size.x * 0.5f, size.y * kFinishBannerHeightFraction};
  layout.demoNotice = {.position = {size.x * 0.5f, size.y * kDemoNoticeHeightFraction}, .pivot = {0.5f, 0.5f}};
  // Between the panels down the sides.
  const float carDataLeft = layout.carData.position.x - layout.carData.pivot.x * layout.carData.width;
  const bool carDataOnTheLeft = view == HudView::Chase;
  const float left = carDataOnTheLeft ? carDataLeft + layout.carData.width : origin.x;
  const float right = carDataOnTheLeft ? layout.lapPanel.position.x : std::min(layout.lapPanel.position.x, carDataLeft);
  layout.pauseMenuArea = {.min = {left + margin, origin.y + margin},
                          .max = {right - margin, layout.screen.max.y - margin}};
  layout.pauseMenuWidth = std::min(layout.scaled(kPauseMenuWidth), layout.pauseMenuArea.width());
  return layout;
}

HudLayout HudLayout::ofMainViewport(HudView view) {
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();
  return of(viewport.Pos, viewport.Size, view);
}

ImVec2 HudLayout::pauseMenuCentre(float menuHeight) const {
  ImVec2 centre((screen.min.x + screen.max.x) * 0.5f, (screen.min.y + screen.max.y) * 0.5f);
  if (centre.x - pauseMenuWidth * 0.5f < pauseMenuArea.min.x || centre.x + pauseMenuWidth * 0.5f > pauseMenuArea.max.x)
    centre.x = (pauseMenuArea.min.x + pauseMenuArea.max.x) * 0.5f;
  centre.y = std::min(centre.y, pauseMenuArea.max.y - menuHeight * 0.5f);
  centre.y = std::max(centre.y, pauseMenuArea.min.y + menuHeight * 0.5f);
  return centre;
}

ScaledText::ScaledText(const HudLayout& layout) {
  const ImGuiStyle& style = ImGui::GetStyle();
  // Until a size is pushed the base size may be left unset: the font's own size is it then.
  const float baseSize = style.FontSizeBase > 0.0f ? style.FontSizeBase : ImGui::GetFont()->LegacySize;
  ImGui::PushFont(nullptr, baseSize * layout.scale);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                      ImVec2(style.WindowPadding.x * layout.scale, style.WindowPadding.y * layout.scale));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(style.FramePadding.x * layout.scale, style.FramePadding.y * layout.scale));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                      ImVec2(style.ItemSpacing.x * layout.scale, style.ItemSpacing.y * layout.scale));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemInnerSpacing,
                      ImVec2(style.ItemInnerSpacing.x * layout.scale, style.ItemInnerSpacing.y * layout.scale));
}

ScaledText::~ScaledText() {
  ImGui::PopStyleVar(4);
  ImGui::PopFont();
}

} // namespace orvo
