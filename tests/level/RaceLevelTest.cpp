/*
 * Checks that the drawn objects, the physics bodies and the race state agree for the full
 * generated level. The meshes and the valley edge are made once for the suite, while each test
 * gets its own objects and its own Race built on them. The tests walk the drawn objects by index,
 * count the bodies and pair the boards with their drawn objects, then take one step and show its
 * result.
 */
#include "framework/AssetManifest.h"
#include "framework/Models.h"
#include "game/GameLogger.h"
#include "game/objects/RaceObjects.h"
#include "game/race/Race.h"
#include "game/level/BodyTags.h"
#include "game/level/LevelData.h"

#include "ScratchPath.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvo {
namespace {

// The whole race built headless from the generated models, as the game layer builds it, with the
// objects owned by a plain list instead of the scene.
class RaceLevel : public ::testing::Test {
protected:
  // Runs once before the first test, so the meshes are not generated again for each one. The
  // terrain has to exist before the valley edge, which is worked out from its collision mesh.
  static void SetUpTestSuite() {
    meshes.track = std::make_shared<Track>();
    meshes.terrain = std::make_shared<Terrain>();
    meshes.barrier = std::make_shared<Barrier>();
    valley = raceValley(collisionMesh(*meshes.terrain), assetPath("heightmap"));
  }
  static void TearDownTestSuite() {
    // Static members would otherwise hold the meshes until the program exits.
    meshes = {};
    valley.reset();
  }

  // The callback runs while `objects` is being initialised: it stores each object in `owned` and
  // hands back a raw pointer. The += adds the suffix straight to the scratch name, with no
  // separator.
  RaceLevel()
      : objects(placeRaceObjects(
            [this](std::unique_ptr<GameObject> object) {
              owned.push_back(std::move(object));
              return owned.back().get();
            },
            meshes, RacePipelines{})),
        race({collisionMesh(*meshes.track), collisionMesh(*meshes.terrain), collisionMesh(*meshes.barrier), valley},
             gameLogger(), test::scratchPath("orvo-race-level-") += "-highscore.txt") {}

  static inline RaceMeshes meshes;
  static inline std::shared_ptr<const ValleyEdge> valley;
  // Must stay declared above `objects`, because members are constructed in this order and the
  // callback already appends here. Growing the vector moves only the unique_ptrs, so raw pointers
  // handed out earlier stay valid.
  std::vector<std::unique_ptr<GameObject>> owned;
  RaceObjects objects;
  Race race;
};

TEST_F(RaceLevel, ObjectsFollowThePlacementTable) {
  struct Row {
    size_t first, count;
    const char* name;
    uint32_t kind;
    bool cullable;
  };
  // The ranges leave no gap: the boards take 8 to 13, the barriers 14 to 270, and the last row
  // ends at 274.
  const Row rows[] = {{0, 4, "Tire", 1, false},          {4, 1, "Steering Wheel", 7, true},
                      {5, 1, "Cockpit", 17, true},        {6, 1, "Car", 2, false},
                      {7, 1, "Track", 3, false},          {8, 6, "Board", 5, true},
                      {14, 257, "Barrier", 16, true},     {271, 1, "Terrain", 4, false},
                      {272, 1, "Skybox", 1, false},       {273, 1, "Mountain Terrain", 0, false},
                      {274, 1, "Sun", 14, false}};
  // Stops the test here on a wrong count, since the loops below index without a check.
  ASSERT_EQ(owned.size(), 275u);
  for (const Row& row : rows) {
    for (size_t i = row.first; i < row.first + row.count; ++i) {
      EXPECT_EQ(owned[i]->getName(), row.name) << i;
      EXPECT_EQ(owned[i]->getKind(), row.kind) << i;
      EXPECT_EQ(owned[i]->isCullable(), row.cullable) << i;
    }
  }
  EXPECT_EQ(owned[8]->getPosition(), level::kBoardTable[0].position);
  EXPECT_FLOAT_EQ(owned[8]->boundingSphereRadius(), 5.0f);
  EXPECT_FLOAT_EQ(owned[14]->boundingSphereRadius(), 15.0f);
  EXPECT_EQ(owned[14]->getPosition(), glm::vec3(13.5941f, 0.0f, 0.0f));
  // Index 25 is the twelfth barrier (25 - 14 = 11), on the same x as the first.
  EXPECT_EQ(owned[25]->getPosition(), glm::vec3(13.5941f, 0.0f, -205.27f));
  EXPECT_EQ(owned[273]->getPosition(), glm::vec3(-451.0f, -12.0f, 71.0f));
  EXPECT_EQ(owned[273]->getScale(), glm::vec3(4.5f, 2.9f, 4.4f));
  EXPECT_EQ(owned[273]->modelMatrix(), level::mountainModel()) << "the valley edge reads the mountains drawn";
  EXPECT_EQ(owned[274]->getPosition(), glm::vec3(200.0f, 400.0f, -1200.0f));
  EXPECT_EQ(owned[274]->getScale(), glm::vec3(50.0f));
}

TEST_F(RaceLevel, WorldHoldsEveryBodyOnce) {
  auto& world = race.getWorld();
  int rigidBodies = 0;
  int ghosts = 0;
  for (int i = 0; i < world.getWorld().getNumCollisionObjects(); ++i) {
    const btCollisionObject* object = world.getWorld().getCollisionObjectArray()[i];
    // upcast gives null for another kind of object, so each comparison adds 0 or 1.
    rigidBodies += btRigidBody::upcast(object) != nullptr;
    ghosts += btGhostObject::upcast(object) != nullptr;
  }
  // 257 barriers, 6 boards, the car, the track and the terrain make 266.
  EXPECT_EQ(rigidBodies, 266);
  EXPECT_EQ(ghosts, 1);

  for (const btRigidBody* barrier : world.getBarrierBodies())
    EXPECT_EQ(barrier->getCollisionShape(), &world.getBarrierShape());
  for (size_t i = 0; i < world.getBoardBodies().size(); ++i) {
    EXPECT_EQ(bodyRole(*world.getBoardBodies()[i]), BodyRole::Board);
    // The drawn board stands where its body stands.
    EXPECT_EQ(race.getState().boards[i].position, objects.boards[i]->getPosition()) << i;
    EXPECT_EQ(race.getState().boards[i].rotation, objects.boards[i]->getRotation()) << i;
  }
  EXPECT_TRUE(world.getCarBody().isKinematicObject());
  EXPECT_EQ(bodyRole(world.getCarBody()), BodyRole::Car);
  EXPECT_EQ(bodyRole(world.getTrackBody()), BodyRole::Scenery);
}

TEST_F(RaceLevel, FirstStepAtTheStartIsOnTheTrackAndClearOfBarriers) {
  const ContactReport report = race.step(1.0f / 60.0f);
  EXPECT_TRUE(report.onTrack);
  EXPECT_FALSE(report.pushed);
  EXPECT_EQ(report.boardsSmashed, 0);
  EXPECT_EQ(race.getCar().getPosition(), glm::vec3(0.0f));
  showRaceState(objects, race.getState());
  EXPECT_EQ(objects.car->getPosition(), race.getCar().getPosition());
  EXPECT_FALSE(race.getWorld().finishLineOccupied());
}

} // namespace
} // namespace orvo
