#pragma once

namespace orvo {

// The car's engine: its speed, the rev limiter and the latched failure of an over-rev.
class Engine {
public:
  // Where the rev limiter holds the engine; the rev counter's scale ends here.
  static constexpr float kLimiterRpm = 9000.0f;
  // Where the engine turns with no throttle, and the lowest speed it turns at while running.
  static constexpr float kIdleRpm = 2000.0f;

  Engine();

  // Back to a running engine at idle speed; only the driver's manual reset does this.
  void repair();
  // Whether the engine would be destroyed turning this fast.
  bool failsAt(float engineRpm) const { return engineRpm > failureRpm; }

  float idleRpm = kIdleRpm;
  float rpm = 2000.0f;
  float limiterRpm = kLimiterRpm;
  // An engine speed above this destroys the engine until the next manual reset.
  float failureRpm = 12000.0f;
  bool failed = false;
  // Drive factor from the torque curve at idle speed, fixed once the engine is built.
  float torque = 0.0f;
};

} // namespace orvo
