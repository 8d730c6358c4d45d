#pragma once

#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

namespace orvo {

// The game object of the open ground around the circuit.
class TerrainObject : public RaceObject {
public:
  using RaceObject::RaceObject;
  ObjectLook look() const override { return {kGrey, {0.6f, 1.0f, 0.001f, 1.0f}, slotIndex(kTerrainKind.slot)}; }
};

} // namespace orvo
