#pragma once

#include "TelemetryLap.h"

#include <expected>
#include <filesystem>
#include <string>

namespace orvo {

// The record lap's telemetry on disk, beside its ghost: a version line, the lap time and the sample
// count, then one sample a line (distance, time, speed, revs, gear, throttle, brake, steering).
inline constexpr const char* kTelemetryFileVersion = "orvo-telemetry 1";

// The telemetry file that belongs to a record file: same folder.
std::filesystem::path telemetryFileBeside(const std::filesystem::path& recordFile);

std::string telemetryFileText(const TelemetryLap& lap);
// The lap in `text`, or what is wrong with it: another version, a cut or damaged file, or values no
// lap of this car can have.
std::expected<TelemetryLap, std::string> parseTelemetryFile(const std::string& text);

// Reads the file; the error names the problem (the caller names the file).
std::expected<TelemetryLap, std::string> readTelemetryFile(const std::filesystem::path& path);
// Replaces the file whole or not at all; the reason when it could not be written.
std::expected<void, std::string> writeTelemetryFile(const std::filesystem::path& path, const TelemetryLap& lap);

} // namespace orvo
