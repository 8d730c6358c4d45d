/*
 * Checks how controls travel to and from a config file of name=value lines that they share with
 * the video settings. Saving and loading run on a real file through the fixture's path, read and
 * write, while parsing and formatting run on text in memory. Bindings and steering values at their
 * defaults get no line, and a line that cannot be used leaves the default in place with a warning.
 * Each test hands in its own logger, so that these warnings can be counted and read.
 */
#include "game/controls/ControlsFile.h"

#include "framework/VideoSettings.h"
#include "game/controls/Rebinding.h"

#include "ConfigFileTest.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvo {
namespace {

using enum ControlAction;

// A logger whose lines a test reads, one warning a line.
struct Log {
  // Must be declared before the logger: the sink keeps a reference to this stream, and members are
  // built in order and destroyed in reverse.
  std::shared_ptr<std::ostringstream> stream = std::make_shared<std::ostringstream>();
  // Built directly instead of through spdlog's factory functions, so the name is not registered
  // globally and several tests can use it in one process.
  std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>(
      "controls", std::make_shared<spdlog::sinks::ostream_sink_st>(stream.operator*()));
  // Prints level and message without a time, which lets a test look for fixed text such as
  // "warning config.ini:3: ".
  Log() { logger->set_pattern("%l %v"); }
  // Counts line ends, since the sink closes each message with one. A message with a line break
  // inside would count twice.
  int lines() const {
    const std::string text = stream->str();
    return static_cast<int>(std::ranges::count(text, '\n'));
  }
};

using ControlsFile = test::ConfigFileTest;

TEST_F(ControlsFile, SavedControlsComeBackAndOnlyChangesAreWritten) {
  Controls controls;
  // Throttle takes Up from ShiftUp, which gets W in return. This accounts for the key.shift_up
  // line in the expected text.
  controls.bindings.rebind(Throttle, ControlInput::ofKey(SDL_SCANCODE_UP));
  // The comma is also the separator in key lists. Replacing "O, Space" with this one key yields
  // "key.camera_up=,", which has to load as the comma key and not as two empty names.
  controls.bindings.rebind(CameraUp, ControlInput::ofKey(SDL_SCANCODE_COMMA));
  // Left Ctrl belongs to CameraDown by default, so the next line leaves CameraDown with U alone.
  // If both kept it, loading would refuse the clash and the round trip would fail.
  controls.bindings.setKeys(Brake, {SDL_SCANCODE_S, SDL_SCANCODE_LCTRL});
  controls.bindings.setKeys(CameraDown, {SDL_SCANCODE_U});
  controls.bindings.rebind(Mute, ControlInput::ofButton(SDL_GAMEPAD_BUTTON_NORTH));
  controls.bindings.rebind(QuickRestart, ControlInput::ofButton(SDL_GAMEPAD_BUTTON_SOUTH));
  // This and the curve value are exact in binary, so the text form can load back to an equal
  // float.
  controls.feel.keySpeed = 3.5f;
  controls.feel.curve = 0.25f;
  write("width=1280\nheight=720\nfullscreen=0\nvolume=40\nquality=low\n");
  Log log;
  controls_file::save(controls, path, *log.logger);

  // The video lines stay in front. The changed bindings follow in action order, keys before
  // buttons within an action, and the steering values come last.
  EXPECT_EQ(read(), "width=1280\nheight=720\nfullscreen=0\nvolume=40\nquality=low\n"
                    "key.throttle=Up\nkey.brake=S,Left Ctrl\nkey.shift_up=W\n"
                    "pad.shift_up=back\npad.quick_restart=a\npad.mute=y\n"
                    "key.camera_up=,\nkey.camera_down=U\n"
                    "steer.key_speed=3.5\nsteer.curve=0.25\n");
  EXPECT_EQ(controls_file::load(path, *log.logger), controls);
  EXPECT_EQ(log.lines(), 0) << log.stream->str();

  // Saving again replaces the controls' lines in place and keeps the rest.
  controls.bindings.restoreDefault(Brake);
  controls_file::save(controls, path, *log.logger);
  // Brake is back to S, its default, so its line must vanish instead of being written as
  // key.brake=S.
  EXPECT_EQ(read().find("key.brake"), std::string::npos);
  EXPECT_EQ(controls_file::load(path, *log.logger), controls);
  // The other reader of the file must still find its own values among the controls' lines.
  VideoSettings video;
  video.load(path);
  EXPECT_EQ(video.width, 1280);
  EXPECT_EQ(video.volume, 40);
}

// The height line stands after the stale controls lines, so this also shows that removing them
// leaves later foreign lines intact.
TEST_F(ControlsFile, DefaultsWriteNoLineAndDropTheOldOnes) {
  write("width=800\nkey.throttle=Up\nkey.shift_up=W\nheight=600\n");
  Log log;
  controls_file::save(Controls{}, path, *log.logger);
  EXPECT_EQ(read(), "width=800\nheight=600\n");
}

TEST_F(ControlsFile, VideoSettingsKeepTheControlsLines) {
  write("width=800\nheight=600\nfullscreen=0\nvolume=80\nquality=auto\nkey.throttle=Up\nkey.shift_up=W\n"
        "steer.dead_zone=0.2\n");
  VideoSettings video;
  video.load(path);
  // A real change, so that the comparison below proves the file was rewritten and not merely left
  // alone.
  video.fullscreen = true;
  video.save(path);
  EXPECT_EQ(read(), "width=800\nheight=600\nfullscreen=1\nvolume=80\nquality=auto\nkey.throttle=Up\nkey.shift_up=W\n"
                    "steer.dead_zone=0.2\n");
  Log log;
  const Controls controls = controls_file::load(path, *log.logger);
  EXPECT_EQ(inputNames(controls.bindings, Throttle, ControlInput::Device::Key), "Up");
  EXPECT_FLOAT_EQ(controls.feel.deadZone, 0.2f);
}

// A file that does not exist is no error: it gives the defaults without a warning.
TEST_F(ControlsFile, MissingFileGivesTheDefaults) {
  Log log;
  EXPECT_EQ(controls_file::load(path, *log.logger), Controls{});
  EXPECT_EQ(log.lines(), 0);
}

// One broken text with the warning it must cause. Line numbers in the warning start at 3 because
// the test puts two good lines in front.
struct BrokenCase {
  const char* name;
  const char* text;
  // The one warning's text after "config.ini:LINE: ".
  const char* warning;
  // The action whose keys and buttons are compared afterwards. The two steering rows name
  // SteerLeft, a binding their text does not touch; the value they keep is checked through the
  // warning alone.
  ControlAction action;
  const char* keys;
  const char* buttons;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
  *out << c.name;
}

std::string brokenCaseName(const ::testing::TestParamInfo<BrokenCase>& param) {
  return param.param.name;
}

class BrokenLine : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLine, WarnsOnceNamingFileAndLineAndKeepsTheDefault) {
  const BrokenCase& c = GetParam();
  Log log;
  // The good line beside the broken one still counts.
  const std::string text = std::string("width=800\nkey.mute=F2\n") + c.text;
  // The width line belongs to the video settings and must pass without a warning, or the count of
  // one below would fail. The file name is used for the message; nothing is read from disk.
  const Controls controls = controls_file::parse(text, "config.ini", *log.logger);
  EXPECT_EQ(log.lines(), 1) << log.stream->str();
  EXPECT_NE(log.stream->str().find(std::string("warning config.ini:") + c.warning), std::string::npos)
      << log.stream->str();
  EXPECT_EQ(inputNames(controls.bindings, c.action, ControlInput::Device::Key), c.keys);
  EXPECT_EQ(inputNames(controls.bindings, c.action, ControlInput::Device::Button), c.buttons);
  EXPECT_EQ(inputNames(controls.bindings, Mute, ControlInput::Device::Key), "F2");
}

// When an action is set twice neither line counts: throttle returns to W, not to Up from the first
// line. When two actions claim P, the earlier line keeps it and lap_clock stays on T. A comma
// after a name leaves an empty entry, which spoils the whole line, so "W," is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLine,
    ::testing::Values(
        BrokenCase{"UnknownAction", "key.jump=Space\n", "3: key.jump=Space: no such action; ignored", CameraUp,
                   "O, Space", "-"},
        BrokenCase{"UnknownKey", "key.throttle=Wx\n", "3: key.throttle=Wx: no key is called \"Wx\"; throttle keeps W",
                   Throttle, "W", "-"},
        BrokenCase{"UnknownButton", "pad.shift_up=triangle\n",
                   "3: pad.shift_up=triangle: no controller button is called \"triangle\"; shift_up keeps a", ShiftUp,
                   "Up", "a"},
        BrokenCase{"EmptyValue", "key.throttle=\n", "3: key.throttle=: names no key; throttle keeps W", Throttle, "W",
                   "-"},
        BrokenCase{"StrayComma", "key.throttle=W,\n", "3: key.throttle=W,: names no key; throttle keeps W", Throttle,
                   "W", "-"},
        BrokenCase{"ActionTwice", "key.throttle=Up\nkey.throttle=P\n",
                   "4: key.throttle=P: throttle is set on an earlier line too; throttle keeps W", Throttle, "W", "-"},
        BrokenCase{"KeyTwiceInOneLine", "key.throttle=P,P\n",
                   "3: key.throttle=P,P: names a key twice; throttle keeps W", Throttle, "W", "-"},
        BrokenCase{"KeyAnotherActionHolds", "key.throttle=S\n",
                   "3: key.throttle=S: brake already has one of these; throttle keeps W", Throttle, "W", "-"},
        BrokenCase{"LaterLineGivesWay", "key.reset=P\nkey.lap_clock=P\n",
                   "4: key.lap_clock=P: reset already has one of these; lap_clock keeps T", LapClock, "T", "-"},
        BrokenCase{"ButtonForAKeyboardAction", "pad.overlay=a\n", "3: pad.overlay=a: overlay takes keys only; ignored",
                   Overlay, "H", "-"},
        BrokenCase{"FeelOutOfRange", "steer.dead_zone=0.9\n",
                   "3: steer.dead_zone=0.9: not a number from 0 to 0.5; keeping 0.05", SteerLeft, "A", "-"},
        BrokenCase{"FeelNotANumber", "steer.curve=half\n", "3: steer.curve=half: not a number from 0 to 1; keeping 0",
                   SteerLeft, "A", "-"}),
    brokenCaseName);

// Clashes have to be judged against the bindings the whole text gives. Taken alone, key.throttle=S
// would collide with brake's default S, but the next line moves brake to W. The word none empties
// a list, which then reads "-".
TEST(ControlsFileParse, SwapWrittenAsTwoLinesIsNoClash) {
  Log log;
  const Controls controls =
      controls_file::parse("key.throttle=S\nkey.brake=W\npad.quick_restart=none\n", "config.ini", *log.logger);
  EXPECT_EQ(log.lines(), 0) << log.stream->str();
  EXPECT_EQ(inputNames(controls.bindings, Throttle, ControlInput::Device::Key), "S");
  EXPECT_EQ(inputNames(controls.bindings, Brake, ControlInput::Device::Key), "W");
  EXPECT_EQ(inputNames(controls.bindings, QuickRestart, ControlInput::Device::Button), "-");
}

// The input mixes lower case, a space after the comma and a Windows line end, and none of these
// may cause a warning. The order of the list is kept, so Right Ctrl stays ahead of S when written.
TEST(ControlsFileParse, KeyNamesAreTakenInAnyCaseAndWrittenAsSdlSpellsThem) {
  Log log;
  const Controls controls = controls_file::parse("key.brake=right ctrl, s\r\n", "config.ini", *log.logger);
  EXPECT_EQ(log.lines(), 0) << log.stream->str();
  EXPECT_EQ(controls_file::format(controls), "key.brake=Right Ctrl,S\n");
}

} // namespace
} // namespace orvo
