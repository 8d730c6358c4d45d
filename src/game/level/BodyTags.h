#pragma once

#include <btBulletCollisionCommon.h>

namespace orvo {

// What a body of the race's physics world stands for. The one place where Bullet's untyped user
// index is written and read.
enum class BodyRole { Scenery = -1, Car = 1, Board = 999 };

inline void setBodyRole(btCollisionObject& body, BodyRole role) {
  body.setUserIndex(static_cast<int>(role));
}
inline BodyRole bodyRole(const btCollisionObject& body) {
  switch (body.getUserIndex()) {
  case static_cast<int>(BodyRole::Car):
    return BodyRole::Car;
  case static_cast<int>(BodyRole::Board):
    return BodyRole::Board;
  default:
    return BodyRole::Scenery;
  }
}

} // namespace orvo
