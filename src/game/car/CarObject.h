#pragma once

#include "Downshift.h"
#include "Engine.h"
#include "Gearbox.h"
#include "KindCreateInfo.h"
#include "game/render/RaceObject.h"

#include <SDL3/SDL_events.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace orvo {

class CockpitObject;
class SteeringWheelObject;
class WheelObject;

// The player's car: an arcade model of the game's own turns throttle, brake and steering into
// engine speed, drive-wheel speed, a distance along the car's axis and a yaw, and poses the wheels,
// the steering wheel and the cockpit. The physics world only reports the car's contacts.
class CarObject : public RaceObject {
public:
  static constexpr uint32_t kKind = 2;
  static constexpr const char* kName = "Car";
  // Order of `wheels`; the rear pair is driven, the front pair steers.
  enum WheelIndex : std::size_t { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3 };
  // Stick and trigger travel below this counts as released.
  static constexpr float kDeadZone = 0.05f;
  // Engine speed per unit of drive-wheel speed (rad/s) through a total ratio of 1.
  static constexpr float kRpmPerWheelSpeed = 480.0f / 6.2831855f;

  // The wheels come front-left, front-right, rear-left, rear-right. The scene owns the wheels, the
  // steering wheel and the cockpit; the car keeps its engine and gearbox for its whole life.
  CarObject(const GameObjectCreateInfo& info, const std::array<WheelObject*, 4>& carWheels,
            std::unique_ptr<Engine> carEngine, std::unique_ptr<Gearbox> carGearbox,
            SteeringWheelObject* carSteeringWheel, CockpitObject* carCockpit);

  // Samples the driver's keyboard and gamepad inputs.
  void onEvent(const SDL_Event& event) override;
  // One step of the driving model. The race steps the car at its own fixed rate; the scene's
  // update once per frame leaves it alone.
  void step(float deltaSeconds);
  glm::quat getRotation() const override { return rotation; }
  // Moves the wheels to the same point too, until the next update poses them again.
  void setPosition(const glm::vec3& newPosition) override;

  void shiftUp();
  void shiftDown();
  // What shifting down now would do to the engine; none in neutral and first gear.
  std::optional<DownshiftOutlook> downshiftOutlook() const;
  // The engine speed the drive wheels turning at rearWheelSpeed (rad/s) force on it in `gear`.
  static float engineRpmAt(float rearWheelSpeed, const Gearbox& gearbox, int gear);
  // Back on the grid at the origin facing -Z; speeds, gear, inputs and the engine stay as they are.
  void resetToSpawn();
  // The driver takes the car from another at speed (the autopilot): the steering and the pedals
  // keep the values they had, each until the driver's own input for it changes it.
  void handOver();

  Engine& getEngine() { return *engine; }
  const Engine& getEngine() const { return *engine; }
  Gearbox& getGearbox() { return *gearbox; }
  const Gearbox& getGearbox() const { return *gearbox; }
  const std::array<WheelObject*, 4>& getWheels() const { return wheels; }
  SteeringWheelObject* getSteeringWheel() const { return steeringWheel; }
  CockpitObject* getCockpit() const { return cockpit; }

  float getSpeedKmh() const { return speedKmh; }
  float getTravel() const { return travel; }
  const glm::vec3& getLocalAxis() const { return localAxis; }
  const glm::vec3& getAxis() const { return axis; }
  float getThrottle() const { return throttle; }
  float getBrake() const { return brake; }
  float getSteering() const { return steering; }
  bool isKeyThrottle() const { return keyThrottle; }
  bool isKeyBrake() const { return keyBrake; }
  bool isKeySteerRight() const { return keySteerRight; }
  bool isKeySteerLeft() const { return keySteerLeft; }
  bool isKeyboardDriving() const { return keyboardDriving; }

  ObjectLook look() const override { return {{1.0f, 1.0f, 1.0f, 1.0f}, {0.4f, 1.0f, 0.4f, 64.0f}, 2}; }

private:
  void onKey(const SDL_KeyboardEvent& key);
  void onGamepadAxis(const SDL_GamepadAxisEvent& motion);
  void applyKeyboardInputs(float deltaSeconds);
  float driveValue() const;
  // The mean angular speed of the rear wheels (rad/s).
  float drivenWheelSpeed() const;
  void updateEngineSpeed(float rearWheelSpeed);

  std::array<WheelObject*, 4> wheels;
  float speedKmh = 0.0f;
  // Signed distance along `axis` in the last step; never positive, as there is no reverse.
  float travel = 0.0f;
  glm::vec3 localAxis{0.0f, 0.0f, 1.0f};
  // localAxis in world space; it points to the car's rear.
  glm::vec3 axis{0.0f, 0.0f, 1.0f};
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Gearbox> gearbox;
  SteeringWheelObject* steeringWheel;
  CockpitObject* cockpit;
  float throttle = 0.0f;
  float brake = 0.0f;
  // -1 full right to 1 full left.
  float steering = 0.0f;
  bool keyThrottle = false;
  bool keyBrake = false;
  bool keySteerRight = false;
  bool keySteerLeft = false;
  // True: the held keys drive; false: the last gamepad values stand.
  bool keyboardDriving = false;
  // Values kept from a hand-over that the driver has not touched yet.
  bool keptSteering = false;
  bool keptPedals = false;
};

} // namespace orvo
