#pragma once

#include "Settings.h"
#include "rhi/Extensions.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace orvo {

// The application's creation record.
struct ApplicationSpec {
  uint32_t width = 1280;
  uint32_t height = 720;
  std::string_view title = "orvo-framework";
  std::function<void(rhi::Extensions&)> configureExtensions;
  // The run's settings; the application holds the one value and puts the window in and out of full screen.
  Settings settings;
};

} // namespace orvo
