/*
 * Looks the logger up in spdlog's registry before making it, because stdout_color_mt throws when
 * the name is already registered.
 */
#include "GameLogger.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace orvo {

std::shared_ptr<spdlog::logger> gameLogger() {
  constexpr const char* name = "GameLayer";
  if (auto existing = spdlog::get(name))
    return existing;
  auto logger = spdlog::stdout_color_mt(name, spdlog::color_mode::automatic);
  logger->set_pattern("[\x1b[36mGameLayer\x1b[0m] [%^%l%$] %v");
  return logger;
}

} // namespace orvo
