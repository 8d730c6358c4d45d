#pragma once

#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

namespace orvo {

// One segment of the barrier wall along the outside of the track.
class BarrierObject : public RaceObject {
public:
  using RaceObject::RaceObject;

  float boundingSphereRadius() const override { return 15.0f; }
  ObjectLook look() const override { return {kGrey, {0.4f, 0.9f, 0.2f, 32.0f}, slotIndex(kBarrierKind.slot)}; }
};

} // namespace orvo
