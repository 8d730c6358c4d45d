#pragma once

#include "framework/SaveFile.h"

#include <spdlog/logger.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace orvo {

// A file that belongs to the record (the ghost, the record lap's telemetry, its replay), read at
// start-up: what `parse` makes of it, or none. None is silent for a missing file (the first run),
// and warns naming the file for one that cannot be read, which also sets leftAlone (it may belong
// to a faster lap, so the run must not write over it), or one `parse` refuses.
template <class Parse>
auto readCompanionFile(const std::filesystem::path& path, const char* what, spdlog::logger& logger, bool& leftAlone,
                       Parse parse) -> std::optional<typename decltype(parse(std::string()))::value_type> {
  const std::expected<std::optional<std::string>, std::string> text = readSaveFile(path);
  if (!text) {
    leftAlone = true;
    logger.warn("The {} in {} cannot be read ({}): laps of this run are not written over it.", what, path.string(),
                text.error());
    return std::nullopt;
  }
  if (!*text)
    return std::nullopt;
  auto read = parse(**text);
  if (!read) {
    logger.warn("Ignoring the {} in {}: {}.", what, path.string(), read.error());
    return std::nullopt;
  }
  return std::move(*read);
}

} // namespace orvo
