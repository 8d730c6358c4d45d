/*
 * Draws the page that rebinds keys and controller buttons and tunes the steering, and writes
 * changes to the config file. While a binding waits, takeInput queues presses; the next draw
 * passes them to the Rebinding, which holds the state of the question, before any widget is drawn.
 * A click in the table therefore starts a wait, and the new binding arrives in a later frame. The
 * Controls belong to the caller and are edited in place, with draw returning true when they
 * changed. Keep calling draw while the page is closed too, since that call cancels a wait and
 * clears the queue.
 */
#include "ControlsPage.h"

#include "FullPage.h"
#include "game/car/DriverInput.h"
#include "game/controls/ControlsFile.h"
#include "game/controls/KeysTable.h"
#include "game/hud/InputDisplay.h"

#include <SDL3/SDL_keyboard.h>
#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>

namespace orvo {

namespace {

const ImVec4 kControlsAccent(0.0f, 1.0f, 0.8f, 1.0f);
// Marks the name of an action whose bindings differ from the defaults.
const ImVec4 kChangedBinding(1.0f, 0.85f, 0.3f, 1.0f);
const ImVec4 kQuestionText(1.0f, 0.55f, 0.2f, 1.0f);

// A scancode beyond the end of the state counts as not held, so an empty state answers false for
// whatever keys are asked.
bool anyHeld(std::span<const bool> state, std::span<const SDL_Scancode> keys) {
  return std::ranges::any_of(keys, [state](SDL_Scancode key) {
    const auto index = static_cast<size_t>(key);
    return index < state.size() && state[index];
  });
}

} // namespace

ControlsPage::ControlsPage(std::filesystem::path configFile, std::shared_ptr<spdlog::logger> gameLog)
    : configPath(std::move(configFile)), logger(std::move(gameLog)) {}

// Key and button releases are not taken even during a wait, so the game still sees the end of a
// key it already held.
bool ControlsPage::takeInput(const SDL_Event& event) {
  if (!rebinding.isWaiting())
    return false;
  if (event.type == SDL_EVENT_KEY_DOWN) {
    // A repeat from a held key is swallowed but not queued: otherwise the key held while clicking
    // would answer the question by itself.
    if (!event.key.repeat)
      presses.push_back(ControlInput::ofKey(event.key.scancode));
    return true;
  }
  if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
    presses.push_back(ControlInput::ofButton(static_cast<SDL_GamepadButton>(event.gbutton.button)));
    return true;
  }
  return false;
}

// Advances keySteering by deltaSeconds on each call, so call it once per frame; a second call
// would make the bar move at double speed.
float ControlsPage::previewSteering(const Controls& controls, float carSteering, float deltaSeconds) {
  int count = 0;
  const bool* state = SDL_GetKeyboardState(&count);
  // Without a keyboard state the span is empty and both directions read as released.
  const std::span<const bool> keys =
      state != nullptr ? std::span(state, static_cast<size_t>(count)) : std::span<const bool>{};
  const bool left = anyHeld(keys, controls.bindings.keys(ControlAction::SteerLeft));
  const bool right = anyHeld(keys, controls.bindings.keys(ControlAction::SteerRight));
  keySteering = DriverInput::keySteering(keySteering, left, right, controls.feel, deltaSeconds);
  // The key value stays on show after the keys are let go, until it is back at exactly zero, so
  // the bar glides to the centre before it follows the car again.
  return left || right || keySteering != 0.0f ? keySteering : carSteering;
}

bool ControlsPage::draw(bool& open, Controls& controls, float carSteering) {
  // Runs in each frame the page is closed. Clearing shown lets the next opening be logged again,
  // and dropping the queue keeps an old press from answering a later question.
  if (!open) {
    if (rebinding.isWaiting())
      rebinding.cancel();
    presses.clear();
    shown = false;
    return false;
  }
  // Done before the window begins, so the table below already shows the new binding, and a press
  // is answered even if the window is not visible.
  bool changed = answerPresses(controls);

  const FullPage page(kWindowName);
  if (page.isVisible()) {
    // Said once the page is drawn where a click finds it (not in its first, unseen frame), so that a
    // script driving the page knows when to click.
    if (!shown && !ImGui::IsWindowAppearing()) {
      logger->info("Controls page opened");
      shown = true;
    }
    ImGui::TextColored(kControlsAccent, "CONTROLS");
    ImGui::SameLine();
    ImGui::TextDisabled("click a key or button, then press the new one (Escape cancels)");
    // Room kept under both columns for the bottom buttons: a negative child height means all the
    // space left except that much.
    const float buttonsHeight = ImGui::GetFrameHeightWithSpacing() + 8.0f;
    const float bindingsWidth = ImGui::GetContentRegionAvail().x * 0.6f;
    ImGui::BeginChild("##Bindings", ImVec2(bindingsWidth, -buttonsHeight));
    // The draw call stands left of the || here and below; the other way round, an earlier change
    // would skip drawing that part for a frame.
    changed = drawBindings(controls) || changed;
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("##Feel", ImVec2(0.0f, -buttonsHeight));
    changed = drawQuestion(controls) || changed;
    changed = drawFeel(controls, carSteering) || changed;
    ImGui::EndChild();

    // The rest of the page is still drawn in this frame; the closed branch above takes over at the
    // next call.
    if (ImGui::Button("BACK", ImVec2(160.0f, 0.0f))) {
      open = false;
      if (rebinding.isWaiting())
        rebinding.cancel();
    }
    // Centres a button 160 wide: in a window 1000 wide it starts at 420.
    ImGui::SameLine((ImGui::GetWindowWidth() - 160.0f) * 0.5f);
    // With everything already at its default the click does nothing, so no file is written and no
    // change is reported. Otherwise bindings and feel are both reset.
    if (ImGui::Button("DEFAULTS", ImVec2(160.0f, 0.0f)) && !(controls == Controls{})) {
      if (rebinding.isWaiting())
        rebinding.cancel();
      controls = Controls{};
      logger->info("Controls back to their defaults");
      save(controls);
      changed = true;
    }
  }
  return changed;
}

bool ControlsPage::answerPresses(Controls& controls) {
  bool changed = false;
  // The queue is emptied before the loop and the presses are answered in the order they came, each
  // against the bindings the one before it left.
  for (const ControlInput& input : std::exchange(presses, {})) {
    const Rebinding::Outcome outcome = rebinding.press(input, controls.bindings);
    logger->info("Controls: {}", rebinding.getMessage());
    // Other outcomes leave nothing to save here; a swap is saved by drawQuestion once it is
    // accepted.
    if (outcome == Rebinding::Outcome::Bound) {
      save(controls);
      changed = true;
    }
  }
  return changed;
}

// Returns false in every case, because a click here only starts listening; the bindings themselves
// change in answerPresses or drawQuestion.
bool ControlsPage::drawBindings(Controls& controls) {
  constexpr ImGuiTableFlags kTableFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH;
  if (!ImGui::BeginTable("##BindingsTable", 3, kTableFlags))
    return false;
  ImGui::TableSetupColumn("ACTION", ImGuiTableColumnFlags_WidthStretch, 1.2f);
  ImGui::TableSetupColumn("KEYS", ImGuiTableColumnFlags_WidthStretch, 1.0f);
  ImGui::TableSetupColumn("CONTROLLER", ImGuiTableColumnFlags_WidthStretch, 0.8f);
  ImGui::TableHeadersRow();
  // Read once before the rows, so a click that starts a wait shows its prompt from the next frame
  // on.
  const bool waiting = rebinding.isWaiting();
  for (const ControlActionInfo& info : controlActions()) {
    // Each row uses the same button suffixes, so the action's number is what keeps their ImGui ids
    // apart.
    ImGui::PushID(static_cast<int>(info.action));
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    const bool picked = waiting && rebinding.getAction() == info.action;
    if (!controls.bindings.isDefault(info.action))
      ImGui::TextColored(kChangedBinding, "%s", std::string(info.label).c_str());
    else
      ImGui::TextUnformatted(info.label.data(), info.label.data() + info.label.size());
    ImGui::TableNextColumn();
    const std::string keys =
        picked ? "press a key..." : inputNames(controls.bindings, info.action, ControlInput::Device::Key);
    // The part after ## is not shown; it keeps this button's id different from the controller
    // button's when both show the same text.
    if (ImGui::Button(fmt::format("{}##keys", keys).c_str(), ImVec2(-1.0f, 0.0f))) {
      rebinding.listen(info.action);
      logger->info("Controls: {}", rebinding.getMessage());
    }
    ImGui::TableNextColumn();
    if (info.takesButtons) {
      const std::string buttons = picked ? "or a button" : controllerText(controls.bindings, info.action);
      if (ImGui::Button(fmt::format("{}##buttons", buttons).c_str(), ImVec2(-1.0f, 0.0f))) {
        rebinding.listen(info.action);
        logger->info("Controls: {}", rebinding.getMessage());
      }
    } else {
      ImGui::TextDisabled("keys only");
    }
    ImGui::PopID();
  }
  ImGui::EndTable();
  return false;
}

// The last message stays on show after the wait is over, in the accent colour instead of orange.
// The two buttons appear only while a swap is on offer.
bool ControlsPage::drawQuestion(Controls& controls) {
  const std::string& message = rebinding.getMessage();
  if (message.empty())
    return false;
  ImGui::PushStyleColor(ImGuiCol_Text, rebinding.isWaiting() ? kQuestionText : kControlsAccent);
  ImGui::TextWrapped("%s", message.c_str());
  ImGui::PopStyleColor();
  if (rebinding.getState() != Rebinding::State::OfferingSwap)
    return false;
  bool changed = false;
  if (ImGui::Button("SWAP", ImVec2(120.0f, 0.0f))) {
    // Any outcome but Swapped left nothing to save, so it does not count as a change.
    changed = rebinding.answerSwap(true, controls.bindings) == Rebinding::Outcome::Swapped;
    logger->info("Controls: {}", rebinding.getMessage());
    if (changed)
      save(controls);
  }
  ImGui::SameLine();
  if (ImGui::Button("KEEP", ImVec2(120.0f, 0.0f))) {
    rebinding.answerSwap(false, controls.bindings);
    logger->info("Controls: {}", rebinding.getMessage());
  }
  return changed;
}

bool ControlsPage::drawFeel(Controls& controls, float carSteering) {
  ImGui::Separator();
  ImGui::TextColored(kControlsAccent, "STEERING FEEL");
  ImGui::TextDisabled("hold a steering key or move the stick:");
  const ImVec2 bar = InputDisplay::drawSteeringBar(*ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(),
                                                   previewSteering(controls, carSteering, ImGui::GetIO().DeltaTime));
  // Drawing into the window's draw list does not move the layout on, so an empty item of the bar's
  // size keeps the sliders below it.
  ImGui::Dummy(bar);
  SteeringFeel& feel = controls.feel;
  bool changed = false;
  bool released = false;
  // Adds to changed and released rather than setting them, so one slider's edit is not lost when
  // the next is drawn. The hidden label serves as the id, so labels must differ.
  const auto slider = [&](const char* label, float& value, SteeringFeelRange range, const char* format) {
    ImGui::TextUnformatted(label);
    ImGui::SetNextItemWidth(-1.0f);
    // AlwaysClamp also holds a value typed in with Ctrl+click to the range, which a drag alone
    // would not need.
    changed = ImGui::SliderFloat(fmt::format("##{}", label).c_str(), &value, range.lowest, range.highest, format,
                                 ImGuiSliderFlags_AlwaysClamp) ||
              changed;
    released = ImGui::IsItemDeactivatedAfterEdit() || released;
  };
  slider("KEY STEERING SPEED", feel.keySpeed, kKeySpeedRange, "%.2f lock a second");
  slider("KEY RETURN SPEED", feel.returnSpeed, kReturnSpeedRange, "%.2f lock a second");
  slider("STICK DEAD ZONE", feel.deadZone, kDeadZoneRange, "%.2f of the travel");
  slider("STEERING CURVE", feel.curve, kCurveRange, "%.2f (0 linear, 1 squared)");
  // The feel follows the slider at once; the file is written when it is let go.
  if (released) {
    logger->info("Steering feel: keys {:.2f} and back {:.2f} a second, dead zone {:.2f}, curve {:.2f}", feel.keySpeed,
                 feel.returnSpeed, feel.deadZone, feel.curve);
    save(controls);
  }
  return changed;
}

void ControlsPage::save(const Controls& controls) {
  controls_file::save(controls, configPath, *logger);
}

} // namespace orvo
