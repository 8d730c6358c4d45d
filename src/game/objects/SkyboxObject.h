#pragma once

#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

namespace orvo {

// The game object of the sky cube around the camera.
class SkyboxObject : public RaceObject {
public:
  using RaceObject::RaceObject;
  ObjectLook look() const override {
    return {{0.7f, 0.2f, 0.8f, 1.0f}, {0.1f, 0.7f, 0.2f, 10.0f}, slotIndex(kSkyboxKind.slot)};
  }
};

} // namespace orvo
