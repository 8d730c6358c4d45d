#pragma once

#include <glm/glm.hpp>

#include <array>

namespace orvo {

// The sun travels along this direction (normalised in use).
constexpr glm::vec3 kSunDirection{200.0f, -400.0f, 1200.0f};

// Distance ranges of the view covered by the four shadow cascades.
struct CascadeRange {
  float nearPlane;
  float farPlane;
};
constexpr std::array<CascadeRange, 4> kCascadeRanges{
    {{0.1f, 25.0f}, {25.0f, 100.0f}, {100.0f, 300.0f}, {300.0f, 2000.0f}}};

// Cascades slice a fixed 60° frustum, not the camera's own lens.
constexpr float kCascadeFovYRadians = 1.0471976f;

// The light's view-projection for one slice [nearPlane, farPlane] of the view: an orthographic box
// around the slice's bounding sphere, looking along `lightDirection`. The radius is rounded up to
// 1/16 so the box size only changes in steps as the camera turns.
glm::mat4 cascadeMatrix(float nearPlane, float farPlane, float fovYRadians, float aspect, const glm::mat4& view,
                        const glm::vec3& lightDirection);

// The fixed view-projection that covers the whole 6 km world from the light's side.
glm::mat4 wholeWorldShadowMatrix(const glm::vec3& lightDirection);

} // namespace orvo
