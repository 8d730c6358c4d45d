/*
 * Turns an object's placement into a model matrix and tests its bounding sphere against the view.
 */
#include "GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace orvo {

GameObject::GameObject(const GameObjectCreateInfo& info)
    : kind(info.kind), position(info.position), scale(info.scale), rotation(info.rotation), mesh(info.mesh),
      pipeline(info.pipeline), name(info.name) {}

glm::mat4 GameObject::modelMatrix() const {
  // Applies right to left: scale, rotate, translate. Unrotated, with scale 2 and position (5, 0,
  // 0), point (1, 0, 0) lands at (7, 0, 0).
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
}

bool GameObject::isInFrustum(const Frustum& frustum) const {
  return frustum.intersectsSphere(boundingSphereCenter(), boundingSphereRadius());
}

} // namespace orvo
