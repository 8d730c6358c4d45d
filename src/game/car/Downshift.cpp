/*
 * Predicts the engine speed one gear lower from the current wheel speed, without changing gear or
 * engine.
 */
#include "Downshift.h"

#include "DrivingModel.h"

namespace orvo {

std::optional<DownshiftOutlook> downshiftOutlook(float rearWheelSpeed, const Gearbox& gearbox, const Engine& engine) {
  const int lower = gearbox.gear - 1;
  if (lower < 1 || engine.failed)
    return std::nullopt;
  // At 60 rad/s, second gear gives about 9626 rpm: over the limiter but below failure, so the
  // engine survives.
  const float rpm = DrivingModel::engineRpmAt(rearWheelSpeed, gearbox, lower);
  return DownshiftOutlook{.gear = lower, .rpm = rpm, .destroysEngine = engine.failsAt(rpm)};
}

} // namespace orvo
