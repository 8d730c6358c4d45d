#pragma once

#include "TelemetryLap.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace orvo {

// The laps as comma-separated values for a spreadsheet or a plotting tool: a header line, then one
// row per sample, lap after lap.
inline constexpr const char* kTelemetryCsvHeader =
    "lap,distance_m,time_s,speed_kmh,rpm,gear,throttle,brake,steering,autopilot";

std::string telemetryCsv(std::span<const std::shared_ptr<const TelemetryLap>> laps);
// What a written file holds, for the log and the page: "1 lap written to laps.csv".
std::string lapsWrittenText(std::size_t laps, const std::filesystem::path& path);
// Replaces the file whole or not at all; the error names the file.
std::expected<void, std::string> writeTelemetryCsv(const std::filesystem::path& path,
                                                   std::span<const std::shared_ptr<const TelemetryLap>> laps);

} // namespace orvo
