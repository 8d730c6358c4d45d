#pragma once

#include "framework/GraphicsQuality.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvo {

enum class LaunchMode { Play, Demo, Benchmark, Help, Version };

// What the command line asks for.
struct LaunchOptions {
  LaunchMode mode = LaunchMode::Play;
  // Laps the benchmark drives.
  int laps = 1;
  // A window of this size in pixels instead of the configured one (and not full screen).
  std::optional<uint32_t> width;
  std::optional<uint32_t> height;
  // Where the benchmark writes every frame's times; empty for nowhere.
  std::filesystem::path frameTimesFile;
  // Where the run's laps are written as CSV when the game quits, in any mode; empty for nowhere.
  std::filesystem::path telemetryFile;
  // A saved replay to open at start-up; empty for none.
  std::filesystem::path replayFile;
  // Where the run's last complete lap's replay is written when the game quits; empty for nowhere.
  std::filesystem::path replayOutFile;
  // Where the replay opened is written as numbered PNG pictures, this many to a second of the lap;
  // the game quits when the lap is written.
  std::filesystem::path framesFolder;
  int framesPerSecond = 30;
  // The graphics setting for this run instead of config.ini's (the file keeps its own).
  std::optional<GraphicsQuality> quality;
  // The log shows its debug lines too (resizes, shaders, textures, the menu's lists opening).
  bool verbose = false;
};

// The arguments after the program's name; an error text names the argument at fault.
std::expected<LaunchOptions, std::string> parseLaunchOptions(std::span<const std::string_view> arguments);

std::string launchUsage();

} // namespace orvo
