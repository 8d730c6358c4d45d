#pragma once

#include <imgui.h>

#include <optional>

namespace orvo {

// A rectangle on the screen, in the viewport's units.
struct ScreenRect {
  ImVec2 min{0.0f, 0.0f};
  ImVec2 max{0.0f, 0.0f};

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  // Rectangles that only share an edge do not overlap.
  bool overlaps(const ScreenRect& other) const;
  bool contains(const ScreenRect& other) const;
};

// What the player looks through: the panels keep clear of what each view shows of the car.
enum class HudView { Cockpit, Chase, Free };

// Where a panel goes: the point its pivot sits on and its width (its height follows its content).
struct PanelPlace {
  ImVec2 position{0.0f, 0.0f};
  ImVec2 pivot{0.0f, 0.0f};
  float width = 0.0f;

  // Places and sizes the next ImGui window.
  void apply() const;
};

// Where the heads-up display's panels and the pause menu go in a viewport of any size. The
// measures are the display's own at 720 units high and grow and shrink with the height, text
// included, so every panel keeps its share of the picture; the places follow the width too. A new
// panel takes its place here, where it can be checked against the others.
struct HudLayout {
  static constexpr float kReferenceHeight = 720.0f;
  static constexpr float kMargin = 20.0f;

  // Measures at the reference height times this; the text scales by it too.
  float scale = 1.0f;
  ScreenRect screen;
  // What the view shows of the car (the steering wheel's display in the cockpit, the car from
  // behind); no panel covers it while driving.
  std::optional<ScreenRect> keepClear;
  PanelPlace carData;
  PanelPlace lapPanel;
  PanelPlace offTrackWarning;
  PanelPlace demoNotice;
  // Banners are centred on these points.
  ImVec2 invalidBanner{0.0f, 0.0f};
  ImVec2 engineBanner{0.0f, 0.0f};
  ImVec2 finishBanner{0.0f, 0.0f};
  // The menu's own width, narrower only where the screen leaves no more room beside the panels.
  float pauseMenuWidth = 0.0f;
  // Where the pause menu stays: clear of every panel.
  ScreenRect pauseMenuArea;

  static HudLayout of(ImVec2 origin, ImVec2 size, HudView view);
  // The layout of ImGui's main viewport.
  static HudLayout ofMainViewport(HudView view);

  float scaled(float measure) const { return measure * scale; }
  // The pause menu's centre for a menu of this height: the screen's centre, moved only as far as
  // keeps it inside its area (sideways to the area's middle).
  ImVec2 pauseMenuCentre(float menuHeight) const;
  // The on-screen areas the car takes in each view, from the follow camera's lens and seats.
  static ScreenRect steeringWheelArea(const ScreenRect& screen);
  static ScreenRect carFromBehindArea(const ScreenRect& screen);
};

// Scales the text and the spacing of the windows drawn while it lives, by the layout's scale.
class ScaledText {
public:
  explicit ScaledText(const HudLayout& layout);
  ~ScaledText();
  ScaledText(const ScaledText&) = delete;
  ScaledText& operator=(const ScaledText&) = delete;
};

} // namespace orvo
