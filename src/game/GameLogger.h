#pragma once

#include <spdlog/logger.h>

#include <memory>

namespace orvo {

// The race's own console logger, "GameLayer", whose lines carry the name in cyan before the level.
// Created on first use and registered, so every later call returns the same logger.
std::shared_ptr<spdlog::logger> gameLogger();

} // namespace orvo
