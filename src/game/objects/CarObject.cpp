/*
 * Spreads one car state over all that is drawn of the car: the body takes its pose here and hands
 * each part its share in the same call, so the parts stay together.
 */
#include "CarObject.h"

#include "CockpitObject.h"
#include "SteeringWheelObject.h"
#include "WheelObject.h"

#include <algorithm>
#include <stdexcept>

namespace orvo {

CarObject::CarObject(const GameObjectCreateInfo& info, const std::array<WheelObject*, 4>& carWheels,
                     SteeringWheelObject* carSteeringWheel, CockpitObject* carCockpit)
    : RaceObject(info), wheels(carWheels), steeringWheel(carSteeringWheel), cockpit(carCockpit) {
  // Checked once here, so show() can use the pointers without testing them.
  if (std::ranges::contains(wheels, nullptr) || !steeringWheel || !cockpit)
    throw std::invalid_argument("The car is drawn with four wheels, a steering wheel and a cockpit");
}

void CarObject::onEvent(const SDL_Event& event) {
  // Until a driver is set, events are dropped.
  if (driver)
    driver(event);
}

void CarObject::show(const CarState& car) {
  position = car.body.position;
  rotation = car.body.rotation;
  for (size_t i = 0; i < wheels.size(); ++i)
    wheels[i]->show(car.wheels[i]);
  steeringWheel->show(car);
  cockpit->show(car.body);
}

} // namespace orvo
