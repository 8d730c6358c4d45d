/*
 * Formats a frame rate with its frame time: 50 gives 20.0ms, and zero gives 0.0ms instead of a
 * division by zero.
 */
#include "FrameRateText.h"

#include <fmt/format.h>

namespace orvo {

std::string frameRateText(float framesPerSecond) {
  return fmt::format("FPS: {:.2f} ({:.1f}ms)", framesPerSecond,
                     framesPerSecond != 0.0f ? 1000.0f / framesPerSecond : 0.0f);
}

} // namespace orvo
