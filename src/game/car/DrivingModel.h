#pragma once

#include "CarControls.h"
#include "Downshift.h"
#include "Engine.h"
#include "Gearbox.h"
#include "Wheel.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

namespace orvo {

// What one step of the driving model asks of the car's pose.
struct DriveStep {
  // Signed distance along the car's axis, which points to its rear; never positive, as there is
  // no reverse.
  float travel = 0.0f;
  // Metres per second; never negative.
  float speed = 0.0f;
  // The turn about the world's +Y, radians.
  float yaw = 0.0f;
  // The front wheels' visual steering angle.
  float steerDegrees = 0.0f;
};

// The car's arcade drive, a model of the game's own: turns the controls into engine speed,
// drive-wheel speed, a distance along the car's axis and a yaw. It keeps the engine and the
// gearbox; the car keeps the wheels it drives.
class DrivingModel {
public:
  // Order of the wheels; the rear pair is driven, the front pair steers.
  enum WheelIndex : std::size_t { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3 };
  using Wheels = std::array<Wheel, 4>;
  // Engine speed per unit of drive-wheel speed (rad/s) through a total ratio of 1.
  static constexpr float kRpmPerWheelSpeed = 480.0f / 6.2831855f;

  DrivingModel(std::unique_ptr<Engine> carEngine, std::unique_ptr<Gearbox> carGearbox);

  // One step: the engine's speed, the drive wheels' speed, and how far the car moves and turns.
  DriveStep step(const CarControls& controls, Wheels& wheels, float deltaSeconds);

  void shiftUp();
  void shiftDown();
  // What shifting down now would do to the engine; none in neutral and first gear.
  std::optional<DownshiftOutlook> downshiftOutlook(const Wheels& wheels) const;
  // The engine speed the drive wheels turning at rearWheelSpeed (rad/s) force on it in `gear`.
  static float engineRpmAt(float rearWheelSpeed, const Gearbox& gearbox, int gear);
  // Multiplies the driven wheels' speed by `factor` (0 to 1): the car lost that much of its
  // motion to something it hit.
  static void scaleDrivenWheelSpeed(float factor, Wheels& wheels);
  // The mean angular speed of the rear wheels (rad/s).
  static float drivenWheelSpeed(const Wheels& wheels);

  // False when it was given no engine or no gearbox, which the car refuses.
  bool isComplete() const { return engine && gearbox; }
  Engine& getEngine() { return *engine; }
  const Engine& getEngine() const { return *engine; }
  Gearbox& getGearbox() { return *gearbox; }
  const Gearbox& getGearbox() const { return *gearbox; }

private:
  float driveValue(float throttle) const;
  void updateEngineSpeed(float throttle, float rearWheelSpeed);

  std::unique_ptr<Engine> engine;
  std::unique_ptr<Gearbox> gearbox;
};

} // namespace orvo
