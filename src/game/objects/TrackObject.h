#pragma once

#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

namespace orvo {

// The game object of the track surface.
class TrackObject : public RaceObject {
public:
  using RaceObject::RaceObject;
  ObjectLook look() const override { return {kGrey, {0.6f, 1.0f, 0.001f, 4.0f}, slotIndex(kTrackKind.slot)}; }
};

} // namespace orvo
