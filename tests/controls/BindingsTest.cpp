/*
 * Checks the default table of keys and buttons, and the dialogue that moves an action to another
 * key or button. The dialogue is tested from a table of rows: one parameterised test plays a row's
 * steps against a new Rebinding and new Bindings, then compares the last outcome and what the
 * named actions hold. Bindings are compared as text through inputNames, so order within a list
 * counts as well as its content. A Rebinding has to be told the picked action with listen() before
 * a press means anything to it.
 */
#include "game/controls/Bindings.h"
#include "game/controls/Rebinding.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

namespace orvo {
namespace {

using enum ControlAction;

ControlInput key(SDL_Scancode code) {
  return ControlInput::ofKey(code);
}

ControlInput button(SDL_GamepadButton pressed) {
  return ControlInput::ofButton(pressed);
}

// Joins the keys in the order they are held, as in "O, Space" for CameraUp, and gives "-" for an
// action with no key. Expected texts in this file have to follow both forms.
std::string keysOf(const Bindings& bindings, ControlAction action) {
  return inputNames(bindings, action, ControlInput::Device::Key);
}

// Buttons appear under SDL's mapping names, so South reads "a", East "b" and the right shoulder
// "rightshoulder". An action without a button gives "-", as Throttle does by default.
std::string buttonsOf(const Bindings& bindings, ControlAction action) {
  return inputNames(bindings, action, ControlInput::Device::Button);
}

// Every key and button of the bindings, which no two actions may share.
void expectNothingBoundTwice(const Bindings& bindings) {
  // Both lists grow across the whole loop over the actions, so a repeat within one action fails as
  // well as one between two actions. Keys and buttons need separate lists because their numbers
  // overlap: SDL gives the value 4 to the A key and also to the Back button.
  std::vector<SDL_Scancode> keys;
  std::vector<SDL_GamepadButton> buttons;
  for (const ControlActionInfo& info : controlActions()) {
    for (SDL_Scancode code : bindings.keys(info.action)) {
      // The search comes before the push, or every key would find itself. EXPECT rather than
      // ASSERT lets the loop go on and report further repeats.
      EXPECT_FALSE(std::ranges::contains(keys, code)) << SDL_GetScancodeName(code) << " is bound twice";
      keys.push_back(code);
    }
    for (SDL_GamepadButton pressed : bindings.buttons(info.action)) {
      EXPECT_FALSE(std::ranges::contains(buttons, pressed)) << "a button is bound twice";
      buttons.push_back(pressed);
    }
  }
}

TEST(Bindings, DefaultsAreTheGamesOwnKeys) {
  const Bindings bindings;
  // Names are spelled as SDL spells scancodes. CameraUp and CameraDown hold two keys, and swapping
  // the two within a list would fail here too.
  const std::pair<ControlAction, const char*> expected[] = {{Throttle, "W"},
                                                            {Brake, "S"},
                                                            {SteerLeft, "A"},
                                                            {SteerRight, "D"},
                                                            {ShiftUp, "Up"},
                                                            {ShiftDown, "Down"},
                                                            {Reset, "R"},
                                                            {QuickRestart, "Backspace"},
                                                            {LapClock, "T"},
                                                            {Mute, "M"},
                                                            {Pause, "Escape"},
                                                            {Overlay, "H"},
                                                            {DebugView, "X"},
                                                            {Wireframe, "F3"},
                                                            {Culling, "F8"},
                                                            {Camera, "F4"},
                                                            {CameraForward, "I"},
                                                            {CameraBack, "K"},
                                                            {CameraLeft, "J"},
                                                            {CameraRight, "L"},
                                                            {CameraUp, "O, Space"},
                                                            {CameraDown, "U, Left Ctrl"},
                                                            {CameraFaster, "Left Shift"}};
  for (const auto& [action, keys] : expected)
    EXPECT_EQ(keysOf(bindings, action), keys) << controlAction(action).name;
  // ShiftUp, ShiftDown and QuickRestart have a controller button by default; Throttle stands for
  // an action that has none. The rebinding rows below build on these values.
  EXPECT_EQ(buttonsOf(bindings, ShiftUp), "a");
  EXPECT_EQ(buttonsOf(bindings, ShiftDown), "b");
  EXPECT_EQ(buttonsOf(bindings, QuickRestart), "back");
  EXPECT_EQ(buttonsOf(bindings, Throttle), "-");
  expectNothingBoundTwice(bindings);
  // The table is in the order of the actions, which the page and the lookups rely on.
  for (size_t index = 0; index < kControlActionCount; ++index)
    EXPECT_EQ(static_cast<size_t>(controlActions()[index].action), index);
}

// A conversation with the page: the action picked, then each press or answer in turn.
struct Step {
  // Swap and Keep are the two answers to an offer; for them the input is not read, so the rows
  // leave it empty.
  enum Kind { Press, Swap, Keep };
  Kind kind = Press;
  ControlInput input;
};

// One row of the table. The steps run in order on the same objects, so a later step meets the
// state the earlier ones left, such as an open offer.
struct RebindCase {
  const char* name;
  ControlAction picked;
  std::vector<Step> steps;
  // The outcome of the final step alone is compared. A row that needs an intermediate outcome
  // checked must end at that step, as TakenKeyIsOnlyOffered does for the offer that the next row
  // then accepts.
  Rebinding::Outcome lastOutcome;
  // What each named action holds afterwards, keys then buttons.
  std::vector<std::tuple<ControlAction, const char*, const char*>> after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RebindCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RebindCase& c, std::ostream* out) {
  *out << c.name;
}

// GoogleTest appends this to the test's name, so a row's name must be unique in the suite and hold
// just letters, digits and underscores.
std::string rebindCaseName(const ::testing::TestParamInfo<RebindCase>& param) {
  return param.param.name;
}

class Rebind : public ::testing::TestWithParam<RebindCase> {};

TEST_P(Rebind, EndsAsThePlayerAnswered) {
  const RebindCase& c = GetParam();
  Bindings bindings;
  Rebinding rebinding;
  // Opens the conversation. Without this call the presses below would return Ignored and leave the
  // bindings alone.
  rebinding.listen(c.picked);
  Rebinding::Outcome outcome = Rebinding::Outcome::Ignored;
  // The comparison with Swap turns an answer into the flag that answerSwap takes: Swap passes true
  // and Keep passes false.
  for (const Step& step : c.steps)
    outcome = step.kind == Step::Press ? rebinding.press(step.input, bindings)
                                       : rebinding.answerSwap(step.kind == Step::Swap, bindings);
  EXPECT_EQ(outcome, c.lastOutcome) << rebinding.getMessage();
  // A row lists the actions it is about, usually the picked one and the one whose key was pressed.
  // The check after the loop covers the remaining actions for duplicates.
  for (const auto& [action, keys, buttons] : c.after) {
    EXPECT_EQ(keysOf(bindings, action), keys) << controlAction(action).name;
    EXPECT_EQ(buttonsOf(bindings, action), buttons) << controlAction(action).name;
  }
  expectNothingBoundTwice(bindings);
}

// With the defaults, Throttle holds W and ShiftUp holds Up. Pressing Up for Throttle changes
// nothing until Swap, after which Throttle holds Up and ShiftUp holds W. In a list the old key
// takes the place of the lost one: giving up Space turns CameraUp's "O, Space" into "O, W". A
// button press leaves the keys as they were. Escape cancels instead of being offered, although
// Pause holds it. A refusal keeps the conversation open, so F1 still binds after the refused
// button.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rebind,
    ::testing::Values(RebindCase{"FreeKeyIsBound",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_P)}},
                                 Rebinding::Outcome::Bound,
                                 {{Throttle, "P", "-"}}},
                      RebindCase{"OwnKeyAgainChangesNothing",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_W)}},
                                 Rebinding::Outcome::Bound,
                                 {{Throttle, "W", "-"}}},
                      RebindCase{"TakenKeyIsOnlyOffered",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_UP)}},
                                 Rebinding::Outcome::Offered,
                                 {{Throttle, "W", "-"}, {ShiftUp, "Up", "a"}}},
                      RebindCase{"SwapGivesTheOtherActionTheOldKey",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_UP)}, {Step::Swap, {}}},
                                 Rebinding::Outcome::Swapped,
                                 {{Throttle, "Up", "-"}, {ShiftUp, "W", "a"}}},
                      RebindCase{"KeepChangesNothing",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_UP)}, {Step::Keep, {}}},
                                 Rebinding::Outcome::Cancelled,
                                 {{Throttle, "W", "-"}, {ShiftUp, "Up", "a"}}},
                      RebindCase{"EscapeCancelsWhileWaiting",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_ESCAPE)}},
                                 Rebinding::Outcome::Cancelled,
                                 {{Throttle, "W", "-"}, {Pause, "Escape", "-"}}},
                      RebindCase{"EscapeCancelsAnOfferedSwap",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_UP)}, {Step::Press, key(SDL_SCANCODE_ESCAPE)}},
                                 Rebinding::Outcome::Cancelled,
                                 {{Throttle, "W", "-"}, {ShiftUp, "Up", "a"}}},
                      RebindCase{"AnotherPressReplacesTheOffer",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_UP)}, {Step::Press, key(SDL_SCANCODE_P)}},
                                 Rebinding::Outcome::Bound,
                                 {{Throttle, "P", "-"}, {ShiftUp, "Up", "a"}}},
                      RebindCase{"SwapOfAKeyFromAListKeepsTheRest",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_SPACE)}, {Step::Swap, {}}},
                                 Rebinding::Outcome::Swapped,
                                 {{Throttle, "Space", "-"}, {CameraUp, "O, W", "-"}}},
                      RebindCase{"ButtonBindsTheControllerSide",
                                 Throttle,
                                 {{Step::Press, button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER)}},
                                 Rebinding::Outcome::Bound,
                                 {{Throttle, "W", "rightshoulder"}}},
                      RebindCase{"SwappedButtonLeavesTheOtherWithWhatTheWinnerHad",
                                 QuickRestart,
                                 {{Step::Press, button(SDL_GAMEPAD_BUTTON_SOUTH)}, {Step::Swap, {}}},
                                 Rebinding::Outcome::Swapped,
                                 {{QuickRestart, "Backspace", "a"}, {ShiftUp, "Up", "back"}}},
                      RebindCase{"KeyboardOnlyActionRefusesAButtonAndWaitsOn",
                                 Overlay,
                                 {{Step::Press, button(SDL_GAMEPAD_BUTTON_NORTH)}},
                                 Rebinding::Outcome::Refused,
                                 {{Overlay, "H", "-"}}},
                      RebindCase{"RefusedThenAKeyIsBound",
                                 Overlay,
                                 {{Step::Press, button(SDL_GAMEPAD_BUTTON_NORTH)}, {Step::Press, key(SDL_SCANCODE_F1)}},
                                 Rebinding::Outcome::Bound,
                                 {{Overlay, "F1", "-"}}},
                      RebindCase{"KeyWithoutANameIsRefused",
                                 Throttle,
                                 {{Step::Press, key(SDL_SCANCODE_UNKNOWN)}},
                                 Rebinding::Outcome::Refused,
                                 {{Throttle, "W", "-"}}}),
    rebindCaseName);

// listen() is left out on purpose: both calls must answer Ignored, even when the answer says yes
// to a swap that was not offered.
TEST(Rebinding, PressesWithoutAPickedActionChangeNothing) {
  Bindings bindings;
  Rebinding rebinding;
  EXPECT_EQ(rebinding.press(key(SDL_SCANCODE_P), bindings), Rebinding::Outcome::Ignored);
  EXPECT_EQ(rebinding.answerSwap(true, bindings), Rebinding::Outcome::Ignored);
  EXPECT_EQ(bindings, Bindings{});
}

TEST(Rebinding, TheOfferNamesBothActionsAndWhatTheOtherWouldGet) {
  Bindings bindings;
  Rebinding rebinding;
  rebinding.listen(Throttle);
  // ASSERT stops the test here because the message and the holder checked next describe an open
  // offer.
  ASSERT_EQ(rebinding.press(key(SDL_SCANCODE_UP), bindings), Rebinding::Outcome::Offered);
  // The offer names W because that is the key Throttle would give up. The holder is the action
  // that has the pressed key, not the picked one.
  EXPECT_EQ(rebinding.getMessage(), "Up is SHIFT UP's. Swap? SHIFT UP would take W");
  EXPECT_EQ(rebinding.getHolder(), ShiftUp);
}

TEST(Bindings, DefaultsUndoEveryChange) {
  Bindings bindings;
  // Rebinding directly on Bindings swaps at once, without an offer: Throttle takes Up and ShiftUp
  // receives W. That is why ShiftUp is no longer at its default below, though no line here names
  // it in a change.
  bindings.rebind(Throttle, key(SDL_SCANCODE_UP));
  bindings.rebind(Reset, key(SDL_SCANCODE_P));
  bindings.rebind(Mute, button(SDL_GAMEPAD_BUTTON_NORTH));
  // Makes sure there is something to undo; otherwise the last comparison would pass even if
  // restoring did nothing.
  ASSERT_NE(bindings, Bindings{});
  EXPECT_FALSE(bindings.isDefault(ShiftUp));
  // Throttle and ShiftUp hold each other's default key at this point, so whichever is restored
  // first wants a key the other still has. Equality is therefore checked after the loop has
  // reached both.
  for (const ControlActionInfo& info : controlActions())
    bindings.restoreDefault(info.action);
  EXPECT_EQ(bindings, Bindings{});
}

} // namespace
} // namespace orvo
