#pragma once

#include <btBulletCollisionCommon.h>

namespace orvo {

class GameObject;

// The one place where the physics world's untyped user pointers are written and read: every
// tagged body points at the game object it stands for.
inline void setBodyOwner(btCollisionObject& body, GameObject* owner) {
  body.setUserPointer(owner);
}
inline GameObject* bodyOwner(const btCollisionObject& body) {
  return static_cast<GameObject*>(body.getUserPointer());
}

// Foam boards carry this user index so the contact scan can tell them from everything else.
inline constexpr int kBoardUserIndex = 999;

} // namespace orvo
