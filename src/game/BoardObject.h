#pragma once

#include "framework/GameObject.h"

namespace orvo {

// A foam distance board beside the track; the car smashes it into flying debris.
class BoardObject : public GameObject {
public:
  BoardObject(const GameObjectCreateInfo& info, bool isHundredMetreBoard)
      : GameObject(info), hundredMetres(isHundredMetreBoard) {}

  float boundingSphereRadius() const override { return 5.0f; }
  bool isHundredMetreBoard() const { return hundredMetres; }

private:
  bool hundredMetres;
};

} // namespace orvo
