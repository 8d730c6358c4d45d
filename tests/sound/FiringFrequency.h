#pragma once

namespace orvo::test {

// The firing frequency of the car's engine worked out here, not taken from the synthesiser: eight
// cylinders, each firing once every second revolution, fire four times a revolution.
inline double firingHz(double rpm) {
  return rpm / 60.0 * 8.0 / 2.0;
}

} // namespace orvo::test
