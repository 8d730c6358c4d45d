#pragma once

namespace orvo {

// A page that takes the pause menu's place (telemetry, controls): centred over 94 % of the window,
// rounded, with the menu's accent border. Begun when made and ended when it goes; what the page
// holds is drawn while isVisible().
class FullPage {
public:
  explicit FullPage(const char* windowName);
  ~FullPage();
  FullPage(const FullPage&) = delete;
  FullPage& operator=(const FullPage&) = delete;

  bool isVisible() const { return visible; }

private:
  bool visible;
};

} // namespace orvo
