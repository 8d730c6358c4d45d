#include "framework/ShadowCascades.h"
#include "framework/DebugCamera.h"
#include "framework/Projection.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace orvo {
namespace {

// The cascade box is square with half-width r, so its radius is 1 / Q[0][0].
float cascadeRadius(const glm::mat4& m) {
  // Q × L with L a rigid look-at: the first row of the product has length 1/r.
  return 1.0f / glm::length(glm::vec3(m[0][0], m[1][0], m[2][0]));
}

struct CascadeCase {
  float nearPlane, farPlane;
  // Hand-computed bounding radius of the 60° slice at aspect 16/9, rounded up to 1/16.
  float radius;
};

constexpr std::array kCascades{
    CascadeCase{0.1f, 25.0f, 32.0f},
    CascadeCase{25.0f, 100.0f, 123.625f},
    CascadeCase{100.0f, 300.0f, 367.1875f},
    CascadeCase{300.0f, 2000.0f, 2504.0f},
};

TEST(ShadowCascades, RadiiGrowWithTheSliceInSixteenths) {
  const glm::vec3 d = glm::normalize(kSunDirection);
  const float aspect = 16.0f / 9.0f;
  const glm::mat4 view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  float previous = 0.0f;
  for (size_t c = 0; c < kCascades.size(); ++c) {
    EXPECT_FLOAT_EQ(kCascadeRanges[c].nearPlane, kCascades[c].nearPlane);
    EXPECT_FLOAT_EQ(kCascadeRanges[c].farPlane, kCascades[c].farPlane);
    const glm::mat4 m =
        cascadeMatrix(kCascades[c].nearPlane, kCascades[c].farPlane, kCascadeFovYRadians, aspect, view, d);
    const float r = cascadeRadius(m);
    EXPECT_NEAR(r, kCascades[c].radius, kCascades[c].radius * 1e-5f) << "cascade " << c;
    EXPECT_NEAR(r * 16.0f, std::round(r * 16.0f), 1e-2f) << "cascade " << c;
    EXPECT_GT(r, previous) << "cascade " << c;
    previous = r;
    // Depth grows along the light's travel at 1/(2r + 1000) per unit.
    const glm::vec3 depthRow(m[0][2], m[1][2], m[2][2]);
    EXPECT_NEAR(glm::length(depthRow), 1.0f / (2.0f * r + 1000.0f), 1e-9f) << "cascade " << c;
    EXPECT_NEAR(glm::dot(glm::normalize(depthRow), d), 1.0f, 1e-5f) << "cascade " << c;
    EXPECT_FLOAT_EQ(m[0][3], 0.0f);
    EXPECT_FLOAT_EQ(m[3][3], 1.0f);
  }
}

TEST(ShadowCascades, EverySliceCornerProjectsInsideItsCascade) {
  const glm::vec3 d = glm::normalize(kSunDirection);
  const float aspect = 16.0f / 9.0f;
  const float t = std::tan(glm::radians(30.0f));
  // A turned and raised camera, so the slices are not centred on an axis.
  const glm::vec3 eye(120.0f, 40.0f, -300.0f);
  DebugCamera camera(aspect, eye, 30.0f, -10.0f);
  const glm::mat4 view = camera.computeUniform(aspect).view;
  const glm::mat4 toWorld = glm::inverse(view);
  for (const auto& cascade : kCascades) {
    const glm::mat4 m = cascadeMatrix(cascade.nearPlane, cascade.farPlane, kCascadeFovYRadians, aspect, view, d);
    for (float depth : {cascade.nearPlane, cascade.farPlane}) {
      for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
          const glm::vec4 cornerInView(sx * depth * t * aspect, sy * depth * t, -depth, 1.0f);
          const glm::vec4 clip = m * (toWorld * cornerInView);
          EXPECT_FLOAT_EQ(clip.w, 1.0f);
          EXPECT_LE(std::abs(clip.x), 1.0f) << "slice " << cascade.farPlane << " depth " << depth;
          EXPECT_LE(std::abs(clip.y), 1.0f) << "slice " << cascade.farPlane << " depth " << depth;
          EXPECT_GE(clip.z, 0.0f) << "slice " << cascade.farPlane << " depth " << depth;
          EXPECT_LE(clip.z, 1.0f) << "slice " << cascade.farPlane << " depth " << depth;
        }
      }
    }
  }
}

TEST(ShadowCascades, WholeWorldMatrixEntries) {
  // Hand-computed O × lookAt(C − 1500 d, C, +Y) with C = (−451, 0, 71), rows of the product.
  constexpr float expected[4][4] = {
      {-0.000328797975f, 0.0f, 0.0000547996624f, -0.152178663f},
      {-0.0000171165389f, -0.000316655969f, -0.000102699233f, -0.000427913472f},
      {0.0000260289603f, -0.0000520579206f, 0.000156173762f, 0.750650724f},
      {0.0f, 0.0f, 0.0f, 1.0f},
  };
  const glm::mat4 m = wholeWorldShadowMatrix(glm::normalize(kSunDirection));
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      EXPECT_NEAR(m[col][row], expected[row][col], 2e-7f) << "row " << row << " column " << col;

  // The centre of the world lands in the middle of the map, three quarters deep.
  const glm::vec4 center = m * glm::vec4(-451.0f, 0.0f, 71.0f, 1.0f);
  EXPECT_NEAR(center.x, 0.0f, 1e-5f);
  EXPECT_NEAR(center.y, 0.0f, 1e-5f);
  EXPECT_NEAR(center.z, 0.75f, 1e-5f);
}

TEST(ShadowCascades, OrthographicEntries) {
  const glm::mat4 o = orthographicProjection(-3000, 3000, -3000, 3000, -3000, 3000);
  EXPECT_FLOAT_EQ(o[0][0], 1.0f / 3000.0f);
  EXPECT_FLOAT_EQ(o[1][1], -1.0f / 3000.0f);
  EXPECT_FLOAT_EQ(o[2][2], -1.0f / 6000.0f);
  EXPECT_FLOAT_EQ(o[3][2], 0.5f);
  EXPECT_FLOAT_EQ(o[3][3], 1.0f);
  EXPECT_FLOAT_EQ(o[3][0], 0.0f);
  EXPECT_FLOAT_EQ(o[3][1], 0.0f);
}

} // namespace
} // namespace orvo
