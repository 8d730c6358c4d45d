/*
 * Turns the controls' lines of config.ini into a Controls value and back. parse hands the lines it
 * owns to a Reader, which stores steering values at once but holds key and button lines until
 * finish, because whether two actions clash depends on the whole text. finish applies the held
 * lines over the defaults and then takes back those that clash. In the other direction, format
 * writes the differences from the defaults and save puts them into the file's existing text.
 */
#include "ControlsFile.h"

#include "Rebinding.h"
#include "framework/AtomicFile.h"
#include "framework/SaveFile.h"
#include "framework/SettingLines.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace orvo::controls_file {

namespace {

constexpr std::string_view kKeyPrefix = "key.";
constexpr std::string_view kPadPrefix = "pad.";
constexpr std::string_view kSteerPrefix = "steer.";
// A controller action may have no button at all, which an empty value could not say.
constexpr std::string_view kNoButton = "none";

struct FeelValue {
  std::string_view name;
  float SteeringFeel::*value;
  SteeringFeelRange range;
};
constexpr std::array<FeelValue, 4> kFeelValues{{{"key_speed", &SteeringFeel::keySpeed, kKeySpeedRange},
                                                {"return_speed", &SteeringFeel::returnSpeed, kReturnSpeedRange},
                                                {"dead_zone", &SteeringFeel::deadZone, kDeadZoneRange},
                                                {"curve", &SteeringFeel::curve, kCurveRange}}};

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The names in a value, split at commas. The comma key's own name is ",": a comma that starts a
// name is that key, so "W,,,X" names W, the comma key and X.
std::optional<std::vector<std::string_view>> splitNames(std::string_view value) {
  std::vector<std::string_view> names;
  size_t at = 0;
  while (at < value.size()) {
    while (at < value.size() && value[at] == ' ')
      ++at;
    // The value comes in trimmed, so the skip above stops on a character. In "W,,,X" the name at 0
    // ends at 1; the separator there moves on to 2, where the comma is itself a name ending at 3;
    // the comma at 3 separates, and X starts at 4.
    size_t end = value[at] == ',' ? at + 1 : value.find(',', at);
    if (end == std::string_view::npos)
      end = value.size();
    const std::string_view name = trimmed(value.substr(at, end - at));
    if (name.empty())
      return std::nullopt;
    names.push_back(name);
    at = end;
    if (at < value.size()) {
      while (at < value.size() && value[at] == ' ')
        ++at;
      // The comma key followed directly by another name, as in ",X", ends up here.
      if (at >= value.size() || value[at] != ',')
        return std::nullopt;
      ++at;
      // A separator with no name after it refuses the whole value, as in "W,".
      if (at == value.size())
        return std::nullopt;
    }
  }
  if (names.empty())
    return std::nullopt;
  return names;
}

template <class T> bool hasRepeats(const std::vector<T>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (std::ranges::contains(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, items.end(), items[i]))
      return true;
  return false;
}

// A line that set an action's keys or buttons, kept until the clashes between actions are known.
struct SetLine {
  int number = 0;
  std::string text;
  std::vector<SDL_Scancode> keys;
  std::vector<SDL_GamepadButton> buttons;
};

class Reader {
public:
  Reader(const std::filesystem::path& path, spdlog::logger& log) : file(path.string()), logger(log) {}

  // Expects a line with an '=' and a key that ownsKey accepts; parse checks both, so what has
  // neither of the first two prefixes must be a pad. line. Splitting at the first '=' leaves later
  // ones in the value, so a line ending in "==" names the key called "=".
  void read(int number, std::string_view line) {
    const size_t equals = line.find('=');
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key.starts_with(kSteerPrefix))
      readFeel(number, line, key.substr(kSteerPrefix.size()), value);
    else if (key.starts_with(kKeyPrefix))
      readInputs(number, line, ControlInput::Device::Key, key.substr(kKeyPrefix.size()), value);
    else
      readInputs(number, line, ControlInput::Device::Button, key.substr(kPadPrefix.size()), value);
  }

  // Applies the held lines before looking for clashes, so two actions that exchange keys in the
  // file are judged by the end result and not halfway. Entries emptied by a refused line are
  // passed over.
  Controls finish() {
    for (auto device : {ControlInput::Device::Key, ControlInput::Device::Button})
      for (auto& [action, line] : lines(device))
        if (line)
          device == ControlInput::Device::Key ? controls.bindings.setKeys(action, line->keys)
                                              : controls.bindings.setButtons(action, line->buttons);
    dropClashes(ControlInput::Device::Key);
    dropClashes(ControlInput::Device::Button);
    return controls;
  }

private:
  using Lines = std::map<ControlAction, std::optional<SetLine>>;
  Lines& lines(ControlInput::Device device) { return device == ControlInput::Device::Key ? keyLines : buttonLines; }

  template <class... Arguments>
  void warn(int number, std::string_view line, fmt::format_string<Arguments...> why, Arguments&&... arguments) {
    logger.warn("{}:{}: {}: {}", file, number, line, fmt::format(why, std::forward<Arguments>(arguments)...));
  }

  std::string keepsDefault(ControlAction action, ControlInput::Device device) const {
    return fmt::format("{} keeps {}", controlAction(action).name, inputNames(Bindings{}, action, device));
  }

  void readFeel(int number, std::string_view line, std::string_view name, std::string_view value) {
    const auto known = std::ranges::find(kFeelValues, name, &FeelValue::name);
    if (known == kFeelValues.end()) {
      warn(number, line, "no such steering value (key_speed, return_speed, dead_zone, curve); ignored");
      return;
    }
    float parsed = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    const SteeringFeelRange range = known->range;
    // The whole value must be a number: "2.0x" stops short of the end and is refused. The range
    // checks are negated so that "nan", which from_chars accepts, fails them too.
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() || !(parsed >= range.lowest) ||
        !(parsed <= range.highest)) {
      warn(number, line, "not a number from {} to {}; keeping {}", range.lowest, range.highest,
           SteeringFeel{}.*known->value);
      return;
    }
    controls.feel.*known->value = parsed;
  }

  void readInputs(int number, std::string_view line, ControlInput::Device device, std::string_view name,
                  std::string_view value) {
    const std::optional<ControlAction> action = controlActionNamed(name);
    if (!action) {
      warn(number, line, "no such action; ignored");
      return;
    }
    Lines& set = lines(device);
    if (const auto earlier = set.find(*action); earlier != set.end()) {
      // Neither line is more right than the other.
      warn(number, line, "{} is set on an earlier line too; {}", controlAction(*action).name,
           keepsDefault(*action, device));
      // The emptied entry stays in the map, so a third line for the same action is refused as
      // well.
      earlier->second.reset();
      return;
    }
    // A refused line leaves an empty entry, so a later line for the same action still counts as
    // the second.
    set[*action] = parseInputs(number, line, device, *action, value);
  }

  std::optional<SetLine> parseInputs(int number, std::string_view line, ControlInput::Device device,
                                     ControlAction action, std::string_view value) {
    const bool keys = device == ControlInput::Device::Key;
    if (!keys && !controlAction(action).takesButtons) {
      warn(number, line, "{} takes keys only; ignored", controlAction(action).name);
      return std::nullopt;
    }
    SetLine set{.number = number, .text = std::string(line), .keys = {}, .buttons = {}};
    // This must come before splitNames, which would pass the word on as a button's name. The empty
    // list returned here is a real setting, unlike the nullopt of a refused line.
    if (!keys && value == kNoButton)
      return set;
    const auto names = splitNames(value);
    if (!names) {
      warn(number, line, "names no {}; {}", keys ? "key" : "button", keepsDefault(action, device));
      return std::nullopt;
    }
    for (std::string_view token : *names) {
      // SDL reads a null-terminated string, which a view into the middle of a line is not.
      const std::string name(token);
      if (keys) {
        const SDL_Scancode key = SDL_GetScancodeFromName(name.c_str());
        if (key == SDL_SCANCODE_UNKNOWN) {
          warn(number, line, "no key is called \"{}\"; {}", name, keepsDefault(action, device));
          return std::nullopt;
        }
        set.keys.push_back(key);
      } else {
        const SDL_GamepadButton button = SDL_GetGamepadButtonFromString(name.c_str());
        if (button == SDL_GAMEPAD_BUTTON_INVALID) {
          warn(number, line, "no controller button is called \"{}\"; {}", name, keepsDefault(action, device));
          return std::nullopt;
        }
        set.buttons.push_back(button);
      }
    }
    // Codes are compared, not spellings: SDL ignores case in names, so "W,w" is a repeat.
    if (hasRepeats(set.keys) || hasRepeats(set.buttons)) {
      warn(number, line, "names a {} twice; {}", keys ? "key" : "button", keepsDefault(action, device));
      return std::nullopt;
    }
    return set;
  }

  // A key or button two actions hold goes back to its default holder: the action a later line gave
  // it to keeps its default, which may free another clash, so this runs until none is left.
  void dropClashes(ControlInput::Device device) {
    Lines& set = lines(device);
    for (bool clashed = true; clashed;) {
      clashed = false;
      for (auto& [action, line] : set) {
        if (!line)
          continue;
        const std::optional<ControlAction> other = firstOtherHolder(action, device);
        if (!other)
          continue;
        // Between two changed actions the later line gives way.
        const auto otherLine = set.find(*other);
        const bool otherIsLater =
            otherLine != set.end() && otherLine->second && otherLine->second->number > line->number;
        const ControlAction yielding = otherIsLater ? *other : action;
        // The entry is still filled: it is either action's own or the later one just checked. The
        // warning needs its text, so the reset comes after.
        SetLine& yieldingLine = *set[yielding];
        warn(yieldingLine.number, yieldingLine.text, "{} already has one of these; {}",
             controlAction(otherIsLater ? action : *other).name, keepsDefault(yielding, device));
        controls.bindings.restoreDefault(yielding, device);
        set[yielding].reset();
        clashed = true;
        break;
      }
    }
  }

  // Looks at the bindings as they stand, defaults included, so an action without a line can be the
  // holder. When several share an input, the first in controlActions order is returned.
  std::optional<ControlAction> firstOtherHolder(ControlAction action, ControlInput::Device device) const {
    const Bindings& bindings = controls.bindings;
    for (const ControlActionInfo& info : controlActions()) {
      if (info.action == action)
        continue;
      if (device == ControlInput::Device::Key) {
        if (std::ranges::any_of(bindings.keys(action), [&](SDL_Scancode key) {
              return std::ranges::contains(bindings.keys(info.action), key);
            }))
          return info.action;
      } else if (std::ranges::any_of(bindings.buttons(action), [&](SDL_GamepadButton button) {
                   return std::ranges::contains(bindings.buttons(info.action), button);
                 })) {
        return info.action;
      }
    }
    return std::nullopt;
  }

  std::string file;
  spdlog::logger& logger;
  Controls controls;
  Lines keyLines;
  Lines buttonLines;
};

std::string buttonNames(const Bindings& bindings, ControlAction action) {
  const std::span<const SDL_GamepadButton> buttons = bindings.buttons(action);
  if (buttons.empty())
    return std::string(kNoButton);
  std::string names;
  for (SDL_GamepadButton button : buttons)
    names += (names.empty() ? "" : ",") + inputName(ControlInput::ofButton(button));
  return names;
}

// Bare commas are the form splitNames takes apart: W, the comma key and X come out as "W,,,X".
std::string keyNames(const Bindings& bindings, ControlAction action) {
  std::string names;
  for (SDL_Scancode key : bindings.keys(action))
    names += (names.empty() ? "" : ",") + inputName(ControlInput::ofKey(key));
  return names;
}

} // namespace

// Goes by prefix alone, so a line with a misspelt action still reaches the reader and gets its
// warning.
bool ownsKey(std::string_view key) {
  return key.starts_with(kKeyPrefix) || key.starts_with(kPadPrefix) || key.starts_with(kSteerPrefix);
}

Controls parse(std::string_view text, const std::filesystem::path& file, spdlog::logger& logger) {
  Reader reader(file, logger);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counts lines of other settings and blank ones too, so that a warning gives the line's place
    // in the file.
    ++number;
    // trimmed strips only spaces and tabs; a carriage return left on would become part of the last
    // name.
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos && ownsKey(line.substr(0, equals)))
      reader.read(number, line);
  }
  return reader.finish();
}

std::string format(const Controls& controls) {
  const Bindings defaults;
  std::string text;
  for (const ControlActionInfo& info : controlActions()) {
    // The lists are compared item by item, so the same keys in another order are written as a
    // change.
    if (!std::ranges::equal(controls.bindings.keys(info.action), defaults.keys(info.action)))
      text += fmt::format("{}{}={}\n", kKeyPrefix, info.name, keyNames(controls.bindings, info.action));
    if (!std::ranges::equal(controls.bindings.buttons(info.action), defaults.buttons(info.action)))
      text += fmt::format("{}{}={}\n", kPadPrefix, info.name, buttonNames(controls.bindings, info.action));
  }
  const SteeringFeel standard;
  // fmt writes the shortest text that reads back as the same float, so a changed value survives a
  // save and a load exactly.
  for (const FeelValue& value : kFeelValues)
    if (controls.feel.*value.value != standard.*value.value)
      text += fmt::format("{}{}={}\n", kSteerPrefix, value.name, controls.feel.*value.value);
  return text;
}

Controls load(const std::filesystem::path& file, spdlog::logger& logger) {
  const auto text = readSaveFile(file);
  if (!text || !*text)
    return {};
  return parse(**text, file, logger);
}

void save(const Controls& controls, const std::filesystem::path& file, spdlog::logger& logger) {
  // The other settings' lines come from this text, so writing without it would lose them. A
  // missing file counts as empty text and gets the controls' lines alone.
  const auto old = readSaveFile(file);
  if (!old) {
    logger.warn("The controls could not be saved to {} (it cannot be read: {}): the file keeps what it held",
                file.string(), old.error());
    return;
  }
  const auto written = writeFileAtomically(file, replaceSettingLines(old->value_or(""), ownsKey, format(controls)));
  if (!written)
    logger.warn("The controls could not be saved to {} ({}): the file keeps what it held", file.string(),
                written.error());
}

} // namespace orvo::controls_file
