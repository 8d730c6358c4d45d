#pragma once

#include "game/render/RaceObject.h"
#include "game/render/RaceObjectKinds.h"

namespace orvo {

// A foam distance board beside the track; the car smashes it into flying debris.
class BoardObject : public RaceObject {
public:
  BoardObject(const GameObjectCreateInfo& info, bool isHundredMetreBoard)
      : RaceObject(info), hundredMetres(isHundredMetreBoard) {}

  float boundingSphereRadius() const override { return 5.0f; }
  bool isHundredMetreBoard() const { return hundredMetres; }

  ObjectLook look() const override {
    return {
        kGrey, {0.6f, 1.0f, 0.01f, 1.0f}, slotIndex(hundredMetres ? kBoardKind.slot : TextureSlot::FiftyMetreBoard)};
  }

private:
  bool hundredMetres;
};

} // namespace orvo
