#pragma once

#include <glm/glm.hpp>

#include <cstddef>

namespace orvo {

// The camera block every pipeline reads from binding 0 of the scene set. The shaders declare the
// same layout, so member order and sizes are frozen.
struct CameraUniform {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 inverseView{1.0f};
  glm::mat4 inverseProjection{1.0f};
  glm::vec4 position{0.0f, 0.0f, 0.0f, 1.0f};
  float nearPlane = 0.0f;
  float farPlane = 0.0f;
};

static_assert(sizeof(CameraUniform) == 280);
static_assert(offsetof(CameraUniform, view) == 0);
static_assert(offsetof(CameraUniform, projection) == 64);
static_assert(offsetof(CameraUniform, inverseView) == 128);
static_assert(offsetof(CameraUniform, inverseProjection) == 192);
static_assert(offsetof(CameraUniform, position) == 256);
static_assert(offsetof(CameraUniform, nearPlane) == 272);
static_assert(offsetof(CameraUniform, farPlane) == 276);

} // namespace orvo
