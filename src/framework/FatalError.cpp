#include "FatalError.h"

#include <fmt/color.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <mutex>

namespace orvo {

void fatalError(std::string_view message) {
  // Pipelines are built on several threads at once, and two of them can fail on the same broken
  // file together. Only the first to get here speaks; the others wait here for the exit it makes,
  // so the log holds one critical line however the threads run.
  static std::mutex speaking;
  speaking.lock();
  spdlog::critical("{}", message);
  spdlog::default_logger()->flush();
  std::_Exit(EXIT_FAILURE);
}

std::string errorText(std::string_view text) {
  return fmt::format(fmt::fg(fmt::color::pale_violet_red), "{}", text);
}

} // namespace orvo
