#pragma once

#include <array>

namespace orvo {

// Six forward gears and neutral; there is no reverse.
class Gearbox {
public:
  static constexpr int kNeutral = 0;
  static constexpr int kTopGear = 6;

  // The ratio of the engaged gear; neutral has none and gives 0, so nothing is driven through it.
  float ratio() const { return ratio(gear); }
  float ratio(int gearNumber) const;

  // 0 is neutral, 1 to 6 the gears.
  int gear = kNeutral;
  std::array<float, kTopGear> ratios{2.8f, 2.1f, 1.5f, 1.0f, 0.7f, 0.3f};
  // Multiplies every ratio.
  float finalDrive = 1.0f;
};

} // namespace orvo
