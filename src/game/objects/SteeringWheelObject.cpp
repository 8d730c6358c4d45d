/*
 * Takes over the pose and the gear, from which look() picks the texture.
 */
#include "SteeringWheelObject.h"

namespace orvo {

void SteeringWheelObject::show(const CarState& car) {
  position = car.steeringWheel.position;
  rotation = car.steeringWheel.rotation;
  gear = car.gear;
}

} // namespace orvo
