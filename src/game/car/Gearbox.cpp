/*
 * Looks up a gear's ratio, first gear at index 0, and gives 0 for neutral or a number out of
 * range.
 */
#include "Gearbox.h"

#include <cstddef>

namespace orvo {

float Gearbox::ratio(int gearNumber) const {
  if (gearNumber <= kNeutral || gearNumber > kTopGear)
    return 0.0f;
  return ratios[static_cast<std::size_t>(gearNumber - 1)];
}

} // namespace orvo
