#pragma once

#include "framework/GameObject.h"

namespace orvo {

// The game object of the mountains of the 16-bit height map.
class HeightmapObject : public GameObject {
public:
  using GameObject::GameObject;
};

} // namespace orvo
