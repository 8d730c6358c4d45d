/*
 * Checks how a game object turns its creation record into a model matrix and a culling verdict, on
 * the CPU alone with no device. The transform tests push hand-computed points through
 * modelMatrix(). The culling tests build a Frustum, first from a plain orthographic box and then
 * from a camera, and place bounding spheres a known distance outside its faces. Pairing radius 10
 * with radius 5 at the same spot shows that the radius decides the result.
 */
#include "framework/GameObject.h"
#include "framework/DebugCamera.h"
#include "framework/Projection.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace orvo {
namespace {

TEST(GameObject, DefaultRecordGivesAnUnnamedObjectAtTheOrigin) {
  const GameObject object{GameObjectCreateInfo{}};
  EXPECT_EQ(object.getName(), "Unknown Object");
  EXPECT_EQ(object.getPosition(), glm::vec3(0.0f));
  EXPECT_EQ(object.getScale(), glm::vec3(1.0f));
  const glm::quat rotation = object.getRotation();
  EXPECT_EQ(rotation.x, 0.0f);
  EXPECT_EQ(rotation.y, 0.0f);
  EXPECT_EQ(rotation.z, 0.0f);
  EXPECT_EQ(rotation.w, 1.0f);
  EXPECT_EQ(object.modelMatrix(), glm::mat4(1.0f));
  EXPECT_TRUE(object.isCullable());
  EXPECT_EQ(object.getMesh(), nullptr);
  EXPECT_EQ(object.getPipeline(), nullptr);
  EXPECT_FLOAT_EQ(object.boundingSphereRadius(), 10.0f);
}

struct ModelCase {
  const char* name;
  glm::vec3 position, scale;
  float degrees;
  glm::vec3 axis;
  glm::vec3 local, world; // world hand-computed: scale, then rotate, then move
};

// In "tall, rolled" the point (0, 1, 0) is scaled to (0, 3, 0), rolled to (-3, 0, 0) and moved to
// (-3, 0, 5). Rotating before scaling would leave x at -1, so the uneven scales pin the order.
TEST(GameObject, ModelMatrixScalesThenRotatesThenMoves) {
  const std::array cases{
      ModelCase{"stretched, turned, moved", {10, 0, 0}, {2, 1, 1}, 90, {0, 1, 0}, {1, 0, 0}, {10, 0, -2}},
      ModelCase{"tall, rolled", {0, 0, 5}, {1, 3, 1}, 90, {0, 0, 1}, {0, 1, 0}, {-3, 0, 5}},
      ModelCase{"halved, pitched", {1, 2, 3}, {0.5f, 0.5f, 0.5f}, 90, {1, 0, 0}, {0, 0, -4}, {1, 4, 3}},
      ModelCase{"turned around", {0, 0, 0}, {1, 1, 1}, 180, {0, 1, 0}, {1, 2, 3}, {-1, 2, -3}},
  };
  for (const auto& c : cases) {
    const GameObject object(GameObjectCreateInfo{
        .position = c.position,
        .scale = c.scale,
        .rotation = glm::angleAxis(glm::radians(c.degrees), c.axis),
    });
    const glm::vec4 world = object.modelMatrix() * glm::vec4(c.local, 1.0f);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(world[i], c.world[i], 1e-5f) << c.name << " component " << i;
    EXPECT_FLOAT_EQ(world.w, 1.0f) << c.name;
  }
}

TEST(GameObject, SettersReplaceTheTransform) {
  GameObject object{GameObjectCreateInfo{.name = "Car", .kind = 7}};
  object.setPosition({4, 5, 6});
  object.setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  EXPECT_EQ(object.getName(), "Car");
  EXPECT_EQ(object.getKind(), 7u);
  EXPECT_EQ(object.boundingSphereCenter(), glm::vec3(4, 5, 6));
  // A quarter turn about +Y takes (0, 0, -1) to (-1, 0, 0), and adding the position (4, 5, 6)
  // gives (3, 5, 6).
  const glm::vec4 moved = object.modelMatrix() * glm::vec4(0, 0, -1, 1);
  EXPECT_NEAR(moved.x, 3.0f, 1e-5f);
  EXPECT_NEAR(moved.z, 6.0f, 1e-5f);
}

// Halves the default radius of 10 through the virtual call, so isInFrustum must ask the object for
// its radius.
class Board : public GameObject {
public:
  using GameObject::GameObject;
  float boundingSphereRadius() const override { return 5.0f; }
};

struct CullCase {
  const char* name;
  glm::vec3 outward; // unit normal of the face, pointing out of the box
  float faceDistance;
};

TEST(GameObject, SphereIsCulledOnlyWhenWhollyOutsideOnePlane) {
  // An orthographic box -20..20 in x and y, 0..100 deep in front of the origin, seen from the origin.
  // Its near plane is the -1..1 depth-range one, which for this box lies 100 behind the eye.
  const Frustum frustum = Frustum::fromMatrix(orthographicProjection(-20, 20, -20, 20, 0, 100));
  const std::array cases{
      CullCase{"left", {-1, 0, 0}, 20},        CullCase{"right", {1, 0, 0}, 20},
      CullCase{"below", {0, -1, 0}, 20},       CullCase{"above", {0, 1, 0}, 20},
      CullCase{"beyond far", {0, 0, -1}, 100}, CullCase{"behind near", {0, 0, 1}, 100},
  };
  for (const auto& c : cases) {
    // 9 units outside the face, in the middle of it.
    const glm::vec3 faceCenter =
        c.outward * c.faceDistance + (c.outward.z == 0.0f ? glm::vec3(0, 0, -50) : glm::vec3(0));
    // For "left" the face centre is (-20, 0, -50) and the sphere centre (-29, 0, -50). Radius 10
    // reaches one unit inside, while radius 5 stops four units short.
    const glm::vec3 center = faceCenter + c.outward * 9.0f;
    const GameObject object(GameObjectCreateInfo{.position = center});
    const Board board(GameObjectCreateInfo{.position = center});
    EXPECT_TRUE(object.isInFrustum(frustum)) << c.name << ": radius 10 reaches inside";
    EXPECT_FALSE(board.isInFrustum(frustum)) << c.name << ": radius 5 is wholly outside";

    const Board touching(GameObjectCreateInfo{.position = faceCenter + c.outward * 4.9f});
    EXPECT_TRUE(touching.isInFrustum(frustum)) << c.name << ": radius 5 at 4.9 outside still reaches in";
  }
}

TEST(GameObject, CameraFrustumKeepsWhatIsAheadAndDropsWhatIsBehind) {
  DebugCamera camera(16.0f / 9.0f, {0, 0, 0}, -90.0f, 0.0f);
  const Frustum frustum = camera.frustumPlanes();
  // A plane's value at a point is a true distance, comparable with a radius, only while its normal
  // has length 1.
  for (const auto& plane : frustum.planes)
    EXPECT_NEAR(glm::length(glm::vec3(plane)), 1.0f, 1e-5f);

  EXPECT_TRUE(Board(GameObjectCreateInfo{.position = {0, 0, -50}}).isInFrustum(frustum));
  EXPECT_FALSE(Board(GameObjectCreateInfo{.position = {0, 0, 50}}).isInFrustum(frustum));
  // At 50 deep the view reaches only about 20.7 up (50·tan(22.5°)), so a sphere at height 200 is
  // far outside.
  EXPECT_FALSE(Board(GameObjectCreateInfo{.position = {0, 200, -50}}).isInFrustum(frustum));

  // 9 units outside the right-hand side plane at 100 deep: x = z·tan(22.5°)·aspect there.
  const float halfWidth = std::tan(glm::radians(22.5f)) * 16.0f / 9.0f;
  const glm::vec3 edge(100.0f * halfWidth, 0.0f, -100.0f);
  // Perpendicular to the side plane: its dot product with the edge direction (halfWidth, 0, -1) is
  // halfWidth - halfWidth = 0. Moving along it therefore adds exactly 9 units of distance from the
  // plane.
  const glm::vec3 outward = glm::normalize(glm::vec3(1.0f, 0.0f, halfWidth));
  EXPECT_TRUE(GameObject(GameObjectCreateInfo{.position = edge + outward * 9.0f}).isInFrustum(frustum));
  EXPECT_FALSE(Board(GameObjectCreateInfo{.position = edge + outward * 9.0f}).isInFrustum(frustum));
}

} // namespace
} // namespace orvo
