/*
 * Builds the whole table in memory, then hands it to the atomic file writer, so formatting is
 * finished before the file is touched.
 */
#include "TelemetryCsv.h"

#include "framework/AtomicFile.h"

#include <fmt/format.h>

namespace orvo {

std::string telemetryCsv(std::span<const std::shared_ptr<const TelemetryLap>> laps) {
  std::string text = std::string(kTelemetryCsvHeader) + "\n";
  // Columns must stay in the order of kTelemetryCsvHeader. Number and autopilot belong to the lap
  // and are repeated on each row, so a row can be sorted or filtered by itself. The pointers must
  // not be null; an empty span gives just the header.
  for (const auto& lap : laps)
    for (const TelemetrySample& s : lap->samples)
      text += fmt::format("{},{:.2f},{:.3f},{:.2f},{:.0f},{},{:.3f},{:.3f},{:.3f},{}\n", lap->number, s.distance,
                          s.time, s.speedKmh, s.rpm, s.gear, s.throttle, s.brake, s.steering, lap->autopilot ? 1 : 0);
  return text;
}

std::string lapsWrittenText(std::size_t laps, const std::filesystem::path& path) {
  return fmt::format("{} {} written to {}", laps, laps == 1 ? "lap" : "laps", path.string());
}

std::expected<void, std::string> writeTelemetryCsv(const std::filesystem::path& path,
                                                   std::span<const std::shared_ptr<const TelemetryLap>> laps) {
  if (auto written = writeFileAtomically(path, telemetryCsv(laps)); !written)
    return std::unexpected(
        fmt::format("The telemetry could not be written to {} ({})", path.string(), written.error()));
  return {};
}

} // namespace orvo
