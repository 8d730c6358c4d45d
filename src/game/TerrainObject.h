#pragma once

#include "framework/GameObject.h"

namespace orvo {

// The game object of the open ground around the circuit.
class TerrainObject : public GameObject {
public:
  using GameObject::GameObject;
};

} // namespace orvo
