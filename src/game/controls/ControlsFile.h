#pragma once

#include "Controls.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace orvo {

// The controls' lines in config.ini: key.ACTION=NAMES and pad.ACTION=NAMES (SDL's key and gamepad
// button names, several separated by commas), steer.key_speed, steer.return_speed,
// steer.dead_zone and steer.curve. Only what differs from the defaults is written; every other line
// of the file is kept as it was.
namespace controls_file {

// Whether a config.ini key is one of the controls' (key., pad. or steer.).
bool ownsKey(std::string_view key);

// The controls a config.ini text sets over the defaults. A line naming an unknown action, a key or
// button SDL does not know, no value, an action given twice, or a key or button another action
// holds is warned about once, naming the file and the line, and the action keeps its default.
Controls parse(std::string_view text, const std::filesystem::path& file, spdlog::logger& logger);

// One line per changed action or value, in the order of the controls page.
std::string format(const Controls& controls);

// Reads the file's controls; a missing or unreadable file gives the defaults (the video settings'
// reader has said what is wrong with an unreadable one).
Controls load(const std::filesystem::path& file, spdlog::logger& logger);

// Replaces the controls' lines in the file and keeps every other; a failure warns, naming the file,
// and leaves the file as it was. A file that could not be read is never written (leftAlone).
void save(const Controls& controls, const std::filesystem::path& file, spdlog::logger& logger);

} // namespace controls_file

} // namespace orvo
