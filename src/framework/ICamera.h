#pragma once

#include "CameraUniform.h"
#include "Frustum.h"

#include <SDL3/SDL_events.h>
#include <glm/glm.hpp>

namespace orvo {

// A camera the scene can make active: it reacts to events and time and produces the camera block.
class ICamera {
public:
  virtual ~ICamera() = default;
  // The block for a viewport of the given width / height ratio; rebuilds the projection.
  virtual CameraUniform computeUniform(float aspect) = 0;
  virtual void onEvent(const SDL_Event& event) = 0;
  virtual void onUpdate(float deltaSeconds) = 0;
  virtual void setPosition(const glm::vec3& position) = 0;
  // The planes of projection × view, for culling.
  virtual Frustum frustumPlanes() = 0;
};

} // namespace orvo
