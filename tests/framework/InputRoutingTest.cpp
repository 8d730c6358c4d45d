// Which events get past the user interface to the layers, and which key presses count as commands:
// the rules as a table, then real SDL events through the real application loop on lavapipe.
#include "framework/DebugLayer.h"
#include "framework/InputRouting.h"

#include "ScriptedLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace orvo {
namespace {

using test::push;
using test::ScriptedLayer;

SDL_Event ofType(SDL_EventType type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

TEST(InputRouting, TheInterfaceKeepsOnlyWhatItWantsAndNeverARelease) {
  struct Case {
    SDL_EventType type;
    bool whenMouseWanted, whenKeyboardWanted, whenBothWanted;
  };
  const Case cases[] = {
      {SDL_EVENT_KEY_DOWN, true, false, false},
      {SDL_EVENT_KEY_UP, true, true, true},
      {SDL_EVENT_TEXT_INPUT, true, false, false},
      {SDL_EVENT_MOUSE_MOTION, false, true, false},
      {SDL_EVENT_MOUSE_BUTTON_DOWN, false, true, false},
      {SDL_EVENT_MOUSE_BUTTON_UP, true, true, true},
      {SDL_EVENT_MOUSE_WHEEL, false, true, false},
      {SDL_EVENT_GAMEPAD_AXIS_MOTION, true, true, true},
      {SDL_EVENT_GAMEPAD_BUTTON_UP, true, true, true},
      {SDL_EVENT_WINDOW_RESTORED, true, true, true},
  };
  for (const auto& c : cases) {
    const SDL_Event event = ofType(c.type);
    EXPECT_TRUE(reachesLayers(event, {})) << c.type;
    EXPECT_EQ(reachesLayers(event, {.mouse = true}), c.whenMouseWanted) << c.type;
    EXPECT_EQ(reachesLayers(event, {.keyboard = true}), c.whenKeyboardWanted) << c.type;
    EXPECT_EQ(reachesLayers(event, {.mouse = true, .keyboard = true}), c.whenBothWanted) << c.type;
  }
}

TEST(InputRouting, OnlyAPressIsFreshNotItsRepeatOrRelease) {
  SDL_Event press = ofType(SDL_EVENT_KEY_DOWN);
  EXPECT_TRUE(isFreshKeyDown(press));
  press.key.repeat = true;
  EXPECT_FALSE(isFreshKeyDown(press));
  EXPECT_FALSE(isFreshKeyDown(ofType(SDL_EVENT_KEY_UP)));
  EXPECT_FALSE(isFreshKeyDown(ofType(SDL_EVENT_MOUSE_BUTTON_DOWN)));
}

// The keyboard and mouse events that reached the layer (the window's own events are left out).
std::vector<SDL_Event> inputEvents() {
  std::vector<SDL_Event> input;
  std::ranges::copy_if(ScriptedLayer::events, std::back_inserter(input), [](const SDL_Event& event) {
    return event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP || event.type == SDL_EVENT_MOUSE_MOTION;
  });
  return input;
}

// The player holds W, moves the mouse onto a window of the interface and lets W go there.
TEST(ApplicationInput, AKeyLetGoOverTheInterfaceReachesTheLayers) {
  Application application(test::offscreenSpec());
  application.setScene(std::make_unique<Scene>(application.getContext()));
  application.pushLayer<ScriptedLayer>();
  ScriptedLayer::drawsWindow = true;
  const float inside = ScriptedLayer::windowX + ScriptedLayer::windowSize / 2;
  size_t inputBeforeRelease = 0;
  ScriptedLayer::script = [&](int frame) {
    if (frame == 1) {
      push(test::windowKeyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_W));
      push(test::mouseMotion(inside, inside));
    }
    // By frame 4 the interface has seen the pointer over its window and wants the mouse.
    if (frame == 4) {
      inputBeforeRelease = inputEvents().size();
      push(test::mouseMotion(inside + 5, inside));
      push(test::windowKeyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_W));
      push(test::windowKeyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_D));
    }
    if (frame == 6)
      test::pushQuit();
  };
  application.run();

  const std::vector<SDL_Event> input = inputEvents();
  ASSERT_EQ(inputBeforeRelease, 2u) << "the press and the first move came before the pointer rested on the window";
  EXPECT_EQ(input[0].type, SDL_EVENT_KEY_DOWN);
  ASSERT_EQ(input.size(), 4u) << "the move over the window stays with the interface";
  EXPECT_EQ(input[2].type, SDL_EVENT_KEY_UP);
  EXPECT_EQ(input[2].key.scancode, SDL_SCANCODE_W);
  EXPECT_EQ(input[3].type, SDL_EVENT_KEY_DOWN) << "the interface wants the mouse, not the keyboard";
  EXPECT_EQ(input[3].key.scancode, SDL_SCANCODE_D);
}

// Holding H or X makes the keyboard repeat the key; the overlay and the debug renderer switch once.
TEST(ApplicationInput, HeldKeysSwitchTheOverlayAndTheDebugRendererOnce) {
  Application application(test::offscreenSpec());
  application.setScene(std::make_unique<Scene>(application.getContext()));
  application.pushLayer<ScriptedLayer>();
  int imGuiFramesBeforeKeys = 0;
  ScriptedLayer::script = [&](int frame) {
    if (frame == 2) {
      imGuiFramesBeforeKeys = ScriptedLayer::imGuiFrames;
      push(test::windowKeyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_H));
      push(test::windowKeyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_X));
      for (int i = 0; i < 3; ++i) {
        push(test::windowKeyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_H, true));
        push(test::windowKeyEvent(SDL_EVENT_KEY_DOWN, SDL_SCANCODE_X, true));
      }
      push(test::windowKeyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_H));
      push(test::windowKeyEvent(SDL_EVENT_KEY_UP, SDL_SCANCODE_X));
    }
    if (frame == 5)
      test::pushQuit();
  };
  application.run();

  EXPECT_EQ(imGuiFramesBeforeKeys, 1);
  EXPECT_EQ(ScriptedLayer::imGuiFrames, 2) << "the overlay is hidden from the frame after the keys on";
  ASSERT_NE(application.getDebugLayer(), nullptr);
  EXPECT_TRUE(application.getDebugLayer()->isEnabled());
}

} // namespace
} // namespace orvo
