#pragma once

#include "framework/GameObject.h"

namespace orvo {

// The game object of the sky cube around the camera.
class SkyboxObject : public GameObject {
public:
  using GameObject::GameObject;
};

} // namespace orvo
