/*
 * Places the race's objects with empty meshes and pipelines and reads back what they hand to
 * drawing: the push constants, the culling flag and bounding radius, and the answers of
 * ShadowMap's two static tests. Each look or culling test builds its own placed race, so a change
 * made through show() in one cannot reach another. The shadow caster tests need no race: they work
 * on bare objects that differ in name and on spheres given as numbers.
 */
#include "game/objects/RaceObjects.h"
#include "game/render/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvo {
namespace {

// The race's objects as the world places them, without meshes or pipelines.
struct PlacedRace {
  // Must stay declared before objects: members are initialised in order, and the callback below
  // fills this vector while objects is being built. The raw pointers it hands out stay valid as
  // the vector grows, because only the unique_ptrs move, not the objects they own.
  std::vector<std::unique_ptr<GameObject>> owned;
  RaceObjects objects = placeRaceObjects(
      [this](std::unique_ptr<GameObject> object) {
        owned.push_back(std::move(object));
        // Read from the vector, since the parameter is null once it has been moved from.
        return owned.back().get();
      },
      RaceMeshes{}, RacePipelines{});
};

struct LookRow {
  const char* kind;
  const RaceObject* object;
  glm::vec4 baseColor;
  glm::vec4 material;
  int32_t textureSlot;
};

TEST(ObjectLook, EveryKindPushesItsColourMaterialAndSlot) {
  const PlacedRace race;
  const RaceObjects& o = race.objects;
  constexpr glm::vec4 grey{0.1f, 0.1f, 0.1f, 1.0f};
  // The values are compared exactly, without a tolerance. No show() has run on this race, so the
  // steering wheel's row also pins slot 7 as its starting state.
  const LookRow rows[] = {
      {"car", o.car, {1.0f, 1.0f, 1.0f, 1.0f}, {0.4f, 1.0f, 0.4f, 64.0f}, 2},
      {"wheel", o.wheels[2], grey, {0.3f, 2.0f, 0.3f, 10.0f}, 1},
      {"track", o.track, grey, {0.6f, 1.0f, 0.001f, 4.0f}, 3},
      {"terrain", o.terrain, grey, {0.6f, 1.0f, 0.001f, 1.0f}, 4},
      {"100 m board", o.boards[0], grey, {0.6f, 1.0f, 0.01f, 1.0f}, 5},
      {"50 m board", o.boards[3], grey, {0.6f, 1.0f, 0.01f, 1.0f}, 6},
      {"barrier", o.barriers[100], grey, {0.4f, 0.9f, 0.2f, 32.0f}, 16},
      {"steering wheel in neutral", o.steeringWheel, grey, {0.3f, 0.1f, 0.0f, 16.0f}, 7},
      {"cockpit", o.cockpit, grey, {0.3f, 0.1f, 0.0f, 16.0f}, 18},
      {"skybox", o.skybox, {0.7f, 0.2f, 0.8f, 1.0f}, {0.1f, 0.7f, 0.2f, 10.0f}, 1},
      {"mountains", o.mountainTerrain, grey, {0.6f, 1.0f, 0.01f, 1.0f}, 1},
  };
  for (const LookRow& row : rows) {
    SCOPED_TRACE(row.kind);
    const ObjectPushConstants block = row.object->pushConstants();
    EXPECT_EQ(block.model, row.object->modelMatrix());
    EXPECT_EQ(block.baseColor, row.baseColor);
    EXPECT_EQ(block.material, row.material);
    EXPECT_EQ(block.reserved, 0);
    EXPECT_EQ(block.textureSlot, row.textureSlot);
    EXPECT_EQ(block.bakePass, 0);
  }
  // The boards' model matrix carries their place and turn on the track.
  EXPECT_EQ(o.boards[1]->pushConstants().model[3], glm::vec4(-532.0f, -0.35f, -122.8f, 1.0f));
}

TEST(ObjectLook, TheSteeringWheelShowsTheGearAndAWornWheelNeverGoesNegative) {
  PlacedRace race;
  SteeringWheelObject& steeringWheel = *race.objects.steeringWheel;
  CarState car;
  // The slot is 7 plus the gear: 0 gives 7, 1 gives 8 and 6 gives 13. The first pair is spelt out
  // so that the list's type can be deduced; the others convert to it.
  for (const auto& [gear, slot] : {std::pair{0, 7}, {1, 8}, {6, 13}}) {
    car.gear = gear;
    steeringWheel.show(car);
    EXPECT_EQ(steeringWheel.pushConstants().textureSlot, slot) << "gear " << gear;
  }

  WheelObject& wheel = *race.objects.wheels[0];
  wheel.show({.shine = -0.25f});
  EXPECT_EQ(wheel.pushConstants().material.z, 0.0f);
  // The comparison above cannot catch this, as -0.0f == 0.0f is true; only the sign bit tells them
  // apart.
  EXPECT_FALSE(std::signbit(wheel.pushConstants().material.z)) << "not even negative zero";
}

TEST(ObjectLook, TheAlwaysVisibleObjectsAreNeverCulled) {
  const PlacedRace race;
  const RaceObjects& o = race.objects;
  // A frustum that holds nothing: every plane faces away from everything.
  Frustum nothing;
  // With a zero normal the position drops out, so each plane gives -1e9 for any point, far below
  // what a bounding radius could make up for.
  nothing.planes.fill(glm::vec4(0.0f, 0.0f, 0.0f, -1e9f));
  // The list's type is written out because the pointers are of different classes, from which a
  // plain braced list could not deduce one.
  for (const GameObject* object : std::initializer_list<const GameObject*>{
           o.car, o.wheels[0], o.wheels[3], o.track, o.terrain, o.skybox, o.mountainTerrain, o.sun}) {
    EXPECT_FALSE(object->isCullable()) << object->getName();
    EXPECT_FALSE(object->isInFrustum(nothing)) << "the flag, not the test, keeps " << object->getName();
  }
  for (const GameObject* object :
       std::initializer_list<const GameObject*>{o.boards[0], o.barriers[0], o.steeringWheel, o.cockpit})
    EXPECT_TRUE(object->isCullable()) << object->getName();
  EXPECT_EQ(o.boards[0]->boundingSphereRadius(), 5.0f);
  EXPECT_EQ(o.barriers[0]->boundingSphereRadius(), 15.0f);
}

// The rows share one mesh, so the name alone decides, and renaming an object can change whether it
// casts. "Mountain Terrain" is left out but "Mountain Terrain 2" casts, while "Steering Wheel
// (spare)" is left out like the plain name.
TEST(ShadowCasters, TheSceneryCastsAndTheSkySunMountainsAndFlatGroundDoNot) {
  const auto mesh = std::make_shared<Geometry>("mesh");
  const struct {
    const char* name;
    bool casts;
  } rows[] = {{"Car", true},
              {"Barrier", true},
              {"Board", true},
              {"Cockpit", true},
              {"Steering Wheel", false},
              {"Steering Wheel (spare)", false},
              {"DEBUG_axes", false},
              {"Mountain Terrain", false},
              {"Mountain Terrain 2", true},
              {"Skybox", false},
              {"Sun", false},
              {"Track", false},
              {"Terrain", false}};
  for (const auto& row : rows) {
    const GameObject object({.mesh = mesh, .name = row.name});
    EXPECT_EQ(ShadowMap::castsShadow(object), row.casts) << row.name;
  }
  // "Car" casts in the first row, so here only the missing mesh can turn the answer to false.
  EXPECT_FALSE(ShadowMap::castsShadow(GameObject({.name = "Car"}))) << "nothing to draw without a mesh";
}

TEST(ShadowCasters, ASphereReachesACascadeWhenAnyPartOfItIsInsideTheLightsBox) {
  // A light looking down -Z over a box 20 m wide, from 10 m in front of the eye to 30 m.
  const glm::mat4 light = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 10.0f, 30.0f);
  // The box spans -10 to 10 in x and y and -10 to -30 in z. A sphere at x 10.5 with radius 1
  // starts at 9.5 and reaches it; at x 12 it starts at 11 and does not. The large one is centred
  // at y 30, far outside, yet its radius of 25 brings it down to 5, so testing centres alone would
  // lose its shadow.
  const struct {
    const char* where;
    glm::vec3 center;
    float radius;
    bool reaches;
  } rows[] = {{"inside", {0.0f, 0.0f, -20.0f}, 1.0f, true},
              {"beside, overlapping the edge", {10.5f, 0.0f, -20.0f}, 1.0f, true},
              {"beside, clear of the edge", {12.0f, 0.0f, -20.0f}, 1.0f, false},
              {"above, clear", {0.0f, 12.0f, -20.0f}, 1.0f, false},
              {"between the light and the box", {0.0f, 0.0f, -9.5f}, 1.0f, true},
              {"behind the light", {0.0f, 0.0f, -5.0f}, 1.0f, false},
              {"beyond the box", {0.0f, 0.0f, -32.0f}, 1.0f, false},
              {"large and far out", {0.0f, 30.0f, -20.0f}, 25.0f, true}};
  for (const auto& row : rows)
    EXPECT_EQ(ShadowMap::reachesCascade(light, row.center, row.radius), row.reaches) << row.where;
}

} // namespace
} // namespace orvo
