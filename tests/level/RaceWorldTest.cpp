/*
 * Tests the physics world on a small hand-made level whose distances can be worked out by hand.
 * The fixture supplies flat track and terrain quads, one wall, one board and a logger that writes
 * to a string. The contact tests place the car, run collision detection and then read the contacts
 * or the finish line, so detection has to be repeated after every move. The board test also steps
 * the world to watch a smashed board fly.
 */
#include "game/core/Pose.h"
#include "game/level/BodyTags.h"
#include "game/level/RaceWorld.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

namespace orvo {
namespace {

// A flat quad from (x0, z0) to (x1, z1) at height y.
CollisionMesh quad(float x0, float z0, float x1, float z1, float y) {
  // Two triangles share the diagonal between corners 0 and 2.
  return {{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, {0, 1, 2, 2, 3, 0}};
}

// A closed box from `low` to `high`, the shape of a wall segment.
CollisionMesh box(glm::vec3 low, glm::vec3 high) {
  CollisionMesh mesh;
  // The three low bits of i pick high or low for x, y and z, so i = 5 (binary 101) gives high x,
  // low y, high z. The index list relies on this numbering, with two triangles per face.
  for (int i = 0; i < 8; ++i)
    mesh.positions.push_back({i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z});
  mesh.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                  2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  return mesh;
}

struct WorldFixture : ::testing::Test {
  WorldFixture() : logger("test", std::make_shared<spdlog::sinks::ostream_sink_mt>(log)) {
    // Drops the time and level prefix, so the tests can compare the log text exactly.
    logger.set_pattern("%v");
  }

  // The result points at the fixture's own meshes, so it must not be used after the fixture is
  // gone.
  RaceWorldInfo info() {
    RaceWorldInfo result;
    result.track = &track;
    result.terrain = &terrain;
    result.barrier = &barrier;
    // A wall 3 m right of the start, and one board on the straight ahead.
    result.barriers = {{{3.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0)}};
    result.boards = {{{0.0f, -0.35f, -50.0f}, glm::quat(1, 0, 0, 0)}};
    return result;
  }

  CollisionMesh track = quad(-6.0f, 20.0f, 6.0f, -200.0f, -0.57f);
  CollisionMesh terrain = quad(-500.0f, 500.0f, 500.0f, -500.0f, -1.4f);
  // Modelled around its own origin; placed at x = 3 it fills x from 2.5 to 3.5 and z from -10 to
  // 10.
  CollisionMesh barrier = box({-0.5f, -1.0f, -10.0f}, {0.5f, 1.0f, 10.0f});
  std::ostringstream log;
  spdlog::logger logger;
};

TEST_F(WorldFixture, BuildsEveryBodyWithItsFiltersAndTags) {
  RaceWorld world(info());
  auto& bullet = world.getWorld();
  EXPECT_EQ(bullet.getNumCollisionObjects(), 1 + 1 + 1 + 1 + 1 + 1);  // car, board, barrier, track, terrain, finish line
  EXPECT_NEAR(bullet.getGravity().y(), -9.81f, 1e-6f);

  auto& carBody = world.getCarBody();
  EXPECT_TRUE(carBody.isKinematicObject());
  // Bullet puts bodies at rest to sleep; this state keeps the car active even when it stands
  // still.
  EXPECT_EQ(carBody.getActivationState(), DISABLE_DEACTIVATION);
  EXPECT_EQ(carBody.getBroadphaseHandle()->m_collisionFilterGroup, 4);
  EXPECT_EQ(carBody.getBroadphaseHandle()->m_collisionFilterMask, -1);
  EXPECT_EQ(bodyRole(carBody), BodyRole::Car);

  auto& line = world.getFinishLine();
  EXPECT_EQ(line.getBroadphaseHandle()->m_collisionFilterGroup, 2);
  // -3 is every bit except 2, so bodies in group 2 are filtered out, while the car's group 4
  // passes (4 & -3 = 4). Bullet needs both sides to agree, and the car's mask of -1 accepts all
  // groups.
  EXPECT_EQ(line.getBroadphaseHandle()->m_collisionFilterMask, -3);
  // Overlaps are still found, but nothing is pushed back, so the car can drive through the line.
  EXPECT_TRUE(line.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  const btVector3 centre = line.getWorldTransform().getOrigin();
  EXPECT_EQ(centre, btVector3(0, 1, -10));
  btVector3 low, high;
  line.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
  EXPECT_NEAR(high.x() - low.x(), 30.0f, 0.1f);
  EXPECT_NEAR(high.y() - low.y(), 6.0f, 0.1f);
  EXPECT_NEAR(high.z() - low.z(), 2.0f, 0.1f);

  ASSERT_EQ(world.getBoardBodies().size(), 1u);
  const btRigidBody& boardBody = *world.getBoardBodies()[0];
  EXPECT_EQ(bodyRole(boardBody), BodyRole::Board);
  EXPECT_TRUE(boardBody.isStaticObject());
  EXPECT_EQ(world.boardPoses().front().position, glm::vec3(0.0f, -0.35f, -50.0f)) << "a standing board stands on its foot";
  EXPECT_EQ(bodyRole(world.getTrackBody()), BodyRole::Scenery);
  EXPECT_EQ(world.getBarrierBodies()[0]->getCollisionShape(), &world.getBarrierShape());
}

TEST_F(WorldFixture, CarAtTheStartIsOnTheTrackAndClearOfEverything) {
  RaceWorld world(info());
  world.syncCar({0, 0, 0}, glm::quat(1, 0, 0, 0));
  world.detectCollisions();
  // The contacts come from the detection just run, and the finish line check below uses the same
  // pass.
  const ContactReport report = world.scanContacts(0.0f, {0, 0, 1}, logger);
  EXPECT_TRUE(report.onTrack);
  EXPECT_FALSE(report.pushed);
  EXPECT_EQ(report.boardsSmashed, 0);
  EXPECT_FALSE(world.finishLineOccupied()) << "the car starts 10 m short of the line";
}

TEST_F(WorldFixture, CarOffTheTrackIsReportedSo) {
  RaceWorld world(info());
  // The track ends at x = -6, so at -20 only the terrain lies below the car.
  world.syncCar({-20, 0, 0}, glm::quat(1, 0, 0, 0));
  world.detectCollisions();
  EXPECT_FALSE(world.scanContacts(0.0f, {0, 0, 1}, logger).onTrack);
}

TEST_F(WorldFixture, BarrierPushesTheCarOutByItsDeepestPenetration) {
  RaceWorld world(info());
  // The car box (half width 1) reaches 0.3 m into the wall's face at x = 2.5.
  world.syncCar({1.8f, 0, 0}, glm::quat(1, 0, 0, 0));
  world.detectCollisions();
  const ContactReport report = world.scanContacts(0.0f, {0, 0, 1}, logger);
  ASSERT_TRUE(report.pushed);
  EXPECT_NEAR(report.push.x, -0.3f, 0.02f);
  EXPECT_NEAR(report.push.z, 0.0f, 0.02f);

  // Moved by 1.01 times the push, the car is out of the wall.
  world.syncCar(glm::vec3(1.8f, 0, 0) + 1.01f * report.push, glm::quat(1, 0, 0, 0));
  world.detectCollisions();
  // 1.01 x 0.3 moves the car to about x = 1.497, so its side is at 2.497, just short of the wall
  // at 2.5.
  EXPECT_FALSE(world.scanContacts(0.0f, {0, 0, 1}, logger).pushed);
}

TEST_F(WorldFixture, TouchingABoardSmashesItOnceAndItFlies) {
  RaceWorld world(info());
  world.syncCar({0, 0, -48.0f}, glm::quat(1, 0, 0, 0));
  world.detectCollisions();
  const ContactReport first = world.scanContacts(100.0f, {0, 0, 1}, logger);
  EXPECT_EQ(first.boardsSmashed, 1);
  EXPECT_EQ(log.str(), "Smashed a foam board!\n");

  btRigidBody& body = *world.getBoardBodies()[0];
  EXPECT_FALSE(body.isStaticObject());
  // Bullet stores the inverse mass, which is 0 for a static body, so this also shows that the
  // board has become dynamic.
  EXPECT_NEAR(1.0f / body.getInvMass(), 25.0f, 1e-3f);
  EXPECT_NEAR(body.getFriction(), 0.8f, 1e-6f);
  EXPECT_NEAR(body.getLinearDamping(), 0.4f, 1e-6f);
  // 3.5 x 100 km/h as an impulse on 25 kg: 14 m/s along the car's axis and 2.1 m/s up.
  EXPECT_NEAR(body.getLinearVelocity().z(), 14.0f, 1e-3f);
  // Read before any step, so gravity and damping have not yet changed the launch velocity.
  EXPECT_NEAR(body.getLinearVelocity().y(), 2.1f, 1e-3f);
  EXPECT_GT(body.getAngularVelocity().length(), 0.0f);

  world.detectCollisions();
  EXPECT_EQ(world.scanContacts(100.0f, {0, 0, 1}, logger).boardsSmashed, 0) << "a flying board is not smashed again";
  EXPECT_EQ(log.str(), "Smashed a foam board!\n");

  // The car leaves; the board flies on its own.
  world.syncCar({0, 0, 0}, glm::quat(1, 0, 0, 0));
  // The board flies towards +z, where the car stood at -48. Half a second at 14 m/s is at most 7
  // m, so from -50 it stays well short of the car, now at 0.
  const glm::vec3 before = world.boardPoses().front().position;
  for (int i = 0; i < 30; ++i)
    world.step(1.0f / 60.0f);
  const Pose flying = world.boardPoses().front();
  // Damping slows the flight, so the bound is well below those 7 m.
  EXPECT_GT(flying.position.z, before.z + 3.0f) << "the board's pose follows its body";
  EXPECT_NE(flying.rotation, glm::quat(1, 0, 0, 0)) << "and spins";
}

TEST_F(WorldFixture, FinishLineSeesTheCarButNotStaticBodies) {
  RaceWorld world(info());
  world.syncCar({0, 0, -10.0f}, glm::quat(1, 0, 0, 0));
  // The line's box is 2 m deep around z = -10, so the car overlaps it here and is far past it at
  // -30. The track and terrain stay in the world throughout, yet the second check must find the
  // line empty.
  world.detectCollisions();
  EXPECT_TRUE(world.finishLineOccupied());
  world.syncCar({0, 0, -30.0f}, glm::quat(1, 0, 0, 0));
  world.detectCollisions();
  EXPECT_FALSE(world.finishLineOccupied());
}

} // namespace
} // namespace orvo
