#pragma once

namespace orvo {

// Speeds are shown and tuned in km/h and simulated in metres per second.
inline constexpr float kKmhPerMetrePerSecond = 3.6f;

constexpr float toMetresPerSecond(float kmh) {
  return kmh / kKmhPerMetrePerSecond;
}

constexpr float toKmh(float metresPerSecond) {
  return metresPerSecond * kKmhPerMetrePerSecond;
}

} // namespace orvo
