#pragma once

#include "LaunchOptions.h"
#include "framework/Settings.h"

#include <filesystem>

namespace orvo {

// The run's settings: the player's `file` with the command line's size and graphics setting on
// top, for this run only.
Settings launchSettings(const LaunchOptions& options, const std::filesystem::path& file);

} // namespace orvo
