/*
 * Builds the Bullet world once and then serves it frame by frame: syncCar places the car's box,
 * detectCollisions refreshes the manifolds, and scanContacts turns them into a push, an on-track
 * flag and smashed boards. A board starts static and smashBoard makes it dynamic; from then on its
 * static flag tells scanContacts and boardPoses which state it is in. RaceWorld owns the raw body
 * pointers, while shapes and meshes sit in smart pointers that outlast the bodies.
 */
#include "RaceWorld.h"

#include "BodyTags.h"
#include "LevelData.h"

#include <algorithm>

namespace orvo {

namespace {

constexpr int kCarGroup = btBroadphaseProxy::KinematicFilter;     // 4
constexpr int kCarMask = btBroadphaseProxy::AllFilter;            // -1
constexpr int kFinishLineGroup = btBroadphaseProxy::StaticFilter; // 2
// Leaving out the static group keeps the sensor from pairing with track, terrain, barriers and
// standing boards, which addRigidBody files there by default. A smashed board is added again as a
// dynamic body and so does pair with it.
constexpr int kFinishLineMask = ~btBroadphaseProxy::StaticFilter; // -3
constexpr float kCarMass = 1200.0f;
constexpr float kBoardMass = 25.0f;
constexpr float kBoardBoxHalfHeight = 3.0f;
const btTransform kFootToBoxCentre(btQuaternion::getIdentity(), btVector3(0.0f, kBoardBoxHalfHeight, 0.0f));

btVector3 toBullet(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
btQuaternion toBullet(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
btTransform toBullet(const Pose& placement) {
  return btTransform(toBullet(placement.rotation), toBullet(placement.position));
}

// A mass of 0 makes Bullet mark the body as static. The caller owns the result and its motion
// state, which destroyBody frees; the shape stays with its own owner and must outlive the body.
btRigidBody* makeBody(float mass, const btTransform& transform, btCollisionShape* shape,
                      const btVector3& inertia = btVector3(0, 0, 0)) {
  auto* motionState = new btDefaultMotionState(transform);
  return new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, motionState, shape, inertia));
}

void destroyBody(btDiscreteDynamicsWorld& world, btRigidBody* body) {
  world.removeRigidBody(body);
  delete body->getMotionState();
  delete body;
}

bool isStatic(const btCollisionObject& body) {
  return (body.getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) != 0;
}

} // namespace

// An incomplete last triple is dropped: 7 indices give two triangles and the seventh is ignored.
// An index past the positions throws std::out_of_range from at().
std::unique_ptr<btTriangleMesh> buildTriangleMesh(const CollisionMesh& mesh) {
  // 32-bit indices and four-component vertices.
  auto triangles = std::make_unique<btTriangleMesh>(true, true);
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    triangles->addTriangle(toBullet(mesh.positions.at(mesh.indices[i])),
                           toBullet(mesh.positions.at(mesh.indices[i + 1])),
                           toBullet(mesh.positions.at(mesh.indices[i + 2])), false);
  return triangles;
}

RaceWorld::RaceWorld(const RaceWorldInfo& info) {
  collisionConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(collisionConfiguration.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                    collisionConfiguration.get());
  world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // A pair-caching ghost object learns of its overlaps through this callback, so it is installed
  // before the finish line joins the world.
  ghostPairCallback = std::make_unique<btGhostPairCallback>();
  broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairCallback.get());

  // The car: a kinematic box reaching 5 m above and below its origin, so it touches the track
  // surface whenever the car is over the track.
  carShape = std::make_unique<btBoxShape>(btVector3(1.0f, 5.0f, 2.0f));
  carBody = makeBody(kCarMass, btTransform(btQuaternion::getIdentity(), toBullet(info.carStart)), carShape.get());
  carBody->setCollisionFlags(carBody->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  // The dispatcher skips a pair in which neither body is active, and static bodies sleep, so the
  // car must stay awake to touch them.
  carBody->setActivationState(DISABLE_DEACTIVATION);
  setBodyRole(*carBody, BodyRole::Car);
  world->addRigidBody(carBody, kCarGroup, kCarMask);

  for (size_t i = 0; i < info.boards.size(); ++i) {
    boardShapes.push_back(std::make_unique<btBoxShape>(btVector3(2.0f, kBoardBoxHalfHeight, 0.5f)));
    auto* body = makeBody(0.0f, toBullet(info.boards[i]), boardShapes.back().get());
    setBodyRole(*body, BodyRole::Board);
    world->addRigidBody(body);
    boardBodies.push_back(body);
  }

  barrierMesh = buildTriangleMesh(*info.barrier);
  barrierShape = std::make_unique<btBvhTriangleMeshShape>(barrierMesh.get(), true, true);
  for (const auto& placement : info.barriers) {
    auto* body = makeBody(0.0f, toBullet(placement), barrierShape.get());
    world->addRigidBody(body);
    barrierBodies.push_back(body);
  }

  trackBody = addStaticMesh(*info.track, trackMesh, trackShape);
  terrainBody = addStaticMesh(*info.terrain, terrainMesh, terrainShape);

  finishLineShape = std::make_unique<btBoxShape>(toBullet(level::kFinishLineHalfExtents));
  finishLine = std::make_unique<btPairCachingGhostObject>();
  finishLine->setCollisionShape(finishLineShape.get());
  finishLine->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(level::kFinishLineCentre)));
  finishLine->setCollisionFlags(finishLine->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  world->addCollisionObject(finishLine.get(), kFinishLineGroup, kFinishLineMask);
}

btRigidBody* RaceWorld::addStaticMesh(const CollisionMesh& mesh, std::unique_ptr<btTriangleMesh>& triangles,
                                      std::unique_ptr<btBvhTriangleMeshShape>& shape) {
  triangles = buildTriangleMesh(mesh);
  shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true, true);
  auto* body = makeBody(0.0f, btTransform::getIdentity(), shape.get());
  world->addRigidBody(body);
  return body;
}

RaceWorld::~RaceWorld() {
  world->removeCollisionObject(finishLine.get());
  destroyBody(*world, carBody);
  for (btRigidBody* body : boardBodies)
    destroyBody(*world, body);
  for (btRigidBody* body : barrierBodies)
    destroyBody(*world, body);
  destroyBody(*world, trackBody);
  destroyBody(*world, terrainBody);
}

// Bullet reads a kinematic body's place from its motion state during a step, while a bare
// detection uses the world transform, so both are set. The bounding box is refreshed at once for
// the broadphase.
void RaceWorld::syncCar(const glm::vec3& position, const glm::quat& rotation) {
  const btTransform transform(toBullet(rotation), toBullet(position));
  carBody->getMotionState()->setWorldTransform(transform);
  carBody->setWorldTransform(transform);
  world->updateSingleAabb(carBody);
}

void RaceWorld::resetCarBody() {
  carBody->setWorldTransform(btTransform::getIdentity());
}

bool RaceWorld::isBarrier(const btCollisionObject* body) const {
  return std::ranges::find(barrierBodies, body) != barrierBodies.end();
}

ContactReport RaceWorld::scanContacts(float carSpeedKmh, const glm::vec3& carAxis, spdlog::logger& logger) {
  ContactReport report;
  // Boards are smashed after the scan: taking a body out of the world destroys its manifolds,
  // which would shift the list being read.
  std::vector<btRigidBody*> boardsToSmash;

  const int manifoldCount = dispatcher->getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    const int contacts = manifold->getNumContacts();
    const bool carIsA = a == carBody;
    const bool carIsB = b == carBody;
    if (!carIsA && !carIsB)
      continue;
    const btCollisionObject* other = carIsA ? b : a;

    if (other == trackBody && contacts >= 1)
      report.onTrack = true;

    if (isBarrier(other)) {
      const btManifoldPoint* deepest = nullptr;
      for (int c = 0; c < contacts; ++c) {
        const btManifoldPoint& point = manifold->getContactPoint(c);
        // A negative distance is penetration; points kept within the contact margin are positive
        // and do not push. Of -0.1, 0.02 and -0.3 the last wins, giving a depth of 0.3.
        if (point.getDistance() < 0.0f && (deepest == nullptr || point.getDistance() < deepest->getDistance()))
          deepest = &point;
      }
      if (deepest != nullptr) {
        const float depth = -deepest->getDistance();
        const btVector3& normal = deepest->m_normalWorldOnB;
        const glm::vec3 offset = depth * glm::vec3(normal.x(), normal.y(), normal.z());
        // Bullet's normal points from body B towards body A, so it leads the car out when the car
        // is A and is reversed when the car is B. Pushes from several barriers add up.
        report.push += carIsA ? offset : -offset;
        report.pushed = true;
      }
    }

    // A flying board is no longer static, so touching it again neither smashes it nor counts it
    // twice.
    if (bodyRole(*other) == BodyRole::Board && contacts >= 1 && isStatic(*other)) {
      auto* board = const_cast<btRigidBody*>(btRigidBody::upcast(other));
      if (board != nullptr && std::ranges::find(boardsToSmash, board) == boardsToSmash.end())
        boardsToSmash.push_back(board);
    }
  }

  for (btRigidBody* board : boardsToSmash) {
    logger.info("Smashed a foam board!");
    smashBoard(*board, carSpeedKmh, carAxis);
    ++report.boardsSmashed;
  }
  return report;
}

void RaceWorld::smashBoard(btRigidBody& board, float carSpeedKmh, const glm::vec3& carAxis) {
  // Bullet picks a body's collision group, lists it among the moving bodies and gives it gravity
  // at the moment it is added. The board is therefore taken out, made dynamic and added again;
  // changing it in place would leave it filed as static.
  world->removeRigidBody(&board);
  // The standing board's box is centred on the board's foot and reaches 3 m into the ground meshes;
  // a flying box that starts there is pushed out sideways and sinks through the ground. The flying
  // board's body is lifted to stand on the foot instead (boardPoses gives the board at
  // the foot again).
  const btTransform lifted = board.getWorldTransform() * kFootToBoxCentre;
  board.setWorldTransform(lifted);
  board.getMotionState()->setWorldTransform(lifted);

  btVector3 inertia(0.0f, 0.0f, 0.0f);
  board.getCollisionShape()->calculateLocalInertia(kBoardMass, inertia);
  board.setMassProps(kBoardMass, inertia);
  board.setCollisionFlags(board.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  board.updateInertiaTensor();
  board.setFriction(0.8f);
  board.setDamping(0.4f, 0.4f);
  world->addRigidBody(&board);
  // Bullet put the board to sleep when it was first added as a static body, and a sleeping body is
  // not moved.
  board.activate(true);

  // Thrown along the car's axis (towards its rear, as seen from the board) and upwards, spinning.
  const float s = 3.5f * carSpeedKmh;
  // Dividing by the mass of 25 gives the speed: at 100 km/h, s is 350, so a unit axis yields 14
  // m/s along it and 52.5 / 25 = 2.1 m/s upwards.
  board.applyCentralImpulse(btVector3(s * carAxis.x, 0.15f * s, s * carAxis.z));
  board.applyTorqueImpulse(btVector3(0.5f * s, 0.2f * s, 0.3f * s));
}

std::vector<Pose> RaceWorld::boardPoses() const {
  std::vector<Pose> poses;
  poses.reserve(boardBodies.size());
  for (const btRigidBody* body : boardBodies) {
    btTransform transform;
    // stepSimulation writes the interpolated transform of moving bodies into their motion states,
    // so flying boards are followed smoothly between the fixed steps.
    body->getMotionState()->getWorldTransform(transform);
    // A smashed board flies about its box's centre; a standing one stands on its foot.
    if (!isStatic(*body))
      transform = transform * kFootToBoxCentre.inverse();
    const btVector3& origin = transform.getOrigin();
    const btQuaternion rotation = transform.getRotation();
    poses.push_back({{origin.x(), origin.y(), origin.z()}, glm::quat(rotation.w(), rotation.x(), rotation.y(), rotation.z())});
  }
  return poses;
}

// The list holds objects whose bounding boxes overlap the sensor's, which is coarser than exact
// shape contact. The constructor gives roles to the car and the boards only.
bool RaceWorld::finishLineOccupied() const {
  const auto& overlapping = finishLine->getOverlappingPairs();
  for (int i = 0; i < overlapping.size(); ++i) {
    if (bodyRole(*overlapping[i]) != BodyRole::Scenery)
      return true;
  }
  return false;
}

} // namespace orvo
