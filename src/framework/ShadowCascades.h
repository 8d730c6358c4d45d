#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>

namespace orvo {

// Where the sun stands in the sky; the level places the sun object and paints the sky's glow there.
constexpr glm::vec3 kSunPosition{200.0f, 400.0f, -1200.0f};
// The direction the sun's light travels (normalised in use). Its x is the sun's own x rather than
// the opposite, so the shadows fall slightly off the line from the drawn sun: the look the race
// was tuned with.
constexpr glm::vec3 kSunDirection{kSunPosition.x, -kSunPosition.y, -kSunPosition.z};

// The middle of the playable area, which the whole-world shadow covers; the level centres its
// mountains here.
constexpr glm::vec3 kWorldCentre{-451.0f, 0.0f, 71.0f};

// The number of shadow cascades. The shaders take it from the asset generator's
// shadow_cascades.inc.glsl, written from this one.
inline constexpr uint32_t kCascadeCount = 4;
// The size of each cascade's square layer in the full picture.
inline constexpr uint32_t kCascadeResolution = 2048;

// Distance ranges of the view covered by the shadow cascades.
struct CascadeRange {
  float nearPlane;
  float farPlane;
};
constexpr std::array<CascadeRange, kCascadeCount> kCascadeRanges{
    {{0.1f, 25.0f}, {25.0f, 100.0f}, {100.0f, 300.0f}, {300.0f, 2000.0f}}};

// How often each cascade is drawn anew, in frames: 1 draws it every frame.
using CascadeIntervals = std::array<uint32_t, kCascadeCount>;
inline constexpr CascadeIntervals kEveryFrame{1, 1, 1, 1};

// Whether a cascade drawn once every `interval` frames is drawn in frame `frame`. Cascade c's
// turns come c frames later than cascade 0's would, so cascades with the same interval take turns.
constexpr bool cascadeDueAt(uint64_t frame, uint32_t cascade, uint32_t interval) {
  return interval <= 1 || (frame + cascade) % interval == 0;
}

// Cascades slice a fixed 60° frustum, not the camera's own lens.
constexpr float kCascadeFovYRadians = glm::radians(60.0f);

// The light's view-projection for one slice [nearPlane, farPlane] of the view: an orthographic box
// around the slice's bounding sphere, looking along `lightDirection`. The radius is rounded up to
// 1/16 so the box size only changes in steps as the camera turns.
glm::mat4 cascadeMatrix(float nearPlane, float farPlane, float fovYRadians, float aspect, const glm::mat4& view,
                        const glm::vec3& lightDirection);

// The fixed view-projection that covers the whole 6 km world around kWorldCentre from the light's side.
glm::mat4 wholeWorldShadowMatrix(const glm::vec3& lightDirection);

} // namespace orvo
