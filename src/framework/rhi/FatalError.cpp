/*
 * Logs a critical message and ends the process, and colours error text.
 */
#include "FatalError.h"

#include <fmt/color.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace orvo {

void fatalError(std::string_view message) {
  spdlog::critical("{}", message);
  // std::_Exit skips static destructors and atexit handlers, so the log is flushed first.
  spdlog::default_logger()->flush();
  std::_Exit(EXIT_FAILURE);
}

std::string errorText(std::string_view text) {
  return fmt::format(fmt::fg(fmt::color::pale_violet_red), "{}", text);
}

} // namespace orvo
