#pragma once

#include <string>

namespace orvo {

// The overlay's frame-rate line: "FPS: 6.67 (149.9ms)", the frame time always with one decimal.
std::string frameRateText(float framesPerSecond);

} // namespace orvo
