#pragma once

#include "framework/GameObject.h"

namespace orvo {

// The game object of the track surface.
class TrackObject : public GameObject {
public:
  using GameObject::GameObject;
};

} // namespace orvo
