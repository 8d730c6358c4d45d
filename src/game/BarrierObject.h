#pragma once

#include "framework/GameObject.h"

namespace orvo {

// One segment of the barrier wall along the outside of the track.
class BarrierObject : public GameObject {
public:
  using GameObject::GameObject;

  float boundingSphereRadius() const override { return 15.0f; }
};

} // namespace orvo
