#pragma once

#include "CollisionMesh.h"
#include "game/core/Pose.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <spdlog/logger.h>

#include <memory>
#include <vector>

namespace orvo {

// Everything the physics world is built from: the collider meshes of the models, and where the
// car, the boards and the barriers stand.
struct RaceWorldInfo {
  const CollisionMesh* track = nullptr;
  const CollisionMesh* terrain = nullptr;
  const CollisionMesh* barrier = nullptr;
  std::vector<Pose> barriers;
  std::vector<Pose> boards;
  glm::vec3 carStart{0.0f};
};

// What one contact scan found.
struct ContactReport {
  bool onTrack = false;
  bool pushed = false;
  glm::vec3 push{0.0f};
  int boardsSmashed = 0;
  // The car reached the valley's edge and is pushed back from it (part of push).
  bool atValleyEdge = false;
};

// The race's rigid-body world: the kinematic car box, the static track, terrain, barriers and foam
// boards, and the finish-line sensor. Bullet only detects the car's contacts; smashed foam boards
// are the only bodies it simulates. Builds and runs without a window or GPU.
class RaceWorld {
public:
  explicit RaceWorld(const RaceWorldInfo& info);
  ~RaceWorld();
  RaceWorld(const RaceWorld&) = delete;
  RaceWorld& operator=(const RaceWorld&) = delete;

  // Moves the car's kinematic box to the car.
  void syncCar(const glm::vec3& position, const glm::quat& rotation);
  void detectCollisions() { world->performDiscreteCollisionDetection(); }
  // Reads every contact manifold: on the track, the barrier push-out, and foam boards the car hits
  // (smashed into flying debris along the car's axis).
  ContactReport scanContacts(float carSpeedKmh, const glm::vec3& carAxis, spdlog::logger& logger);
  void step(float deltaSeconds) { world->stepSimulation(deltaSeconds, 2, 1.0f / 120.0f); }
  // Where every board is, standing or flying, in the order they were placed.
  std::vector<Pose> boardPoses() const;
  // True while the car or a board overlaps the finish line.
  bool finishLineOccupied() const;
  void resetCarBody();

  btDiscreteDynamicsWorld& getWorld() { return *world; }
  btRigidBody& getCarBody() { return *carBody; }
  btRigidBody& getTrackBody() { return *trackBody; }
  btRigidBody& getTerrainBody() { return *terrainBody; }
  btPairCachingGhostObject& getFinishLine() { return *finishLine; }
  const std::vector<btRigidBody*>& getBoardBodies() const { return boardBodies; }
  const std::vector<btRigidBody*>& getBarrierBodies() const { return barrierBodies; }
  const btBvhTriangleMeshShape& getBarrierShape() const { return *barrierShape; }

private:
  bool isBarrier(const btCollisionObject* body) const;
  void smashBoard(btRigidBody& board, float carSpeedKmh, const glm::vec3& carAxis);
  btRigidBody* addStaticMesh(const CollisionMesh& mesh, std::unique_ptr<btTriangleMesh>& triangles,
                             std::unique_ptr<btBvhTriangleMeshShape>& shape);

  // Declared first so that it outlives the broadphase's pair cache, which calls it.
  std::unique_ptr<btGhostPairCallback> ghostPairCallback;
  std::unique_ptr<btDefaultCollisionConfiguration> collisionConfiguration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::unique_ptr<btBoxShape> carShape;
  btRigidBody* carBody = nullptr;
  std::vector<btRigidBody*> boardBodies;
  std::vector<std::unique_ptr<btBoxShape>> boardShapes;
  std::unique_ptr<btTriangleMesh> barrierMesh;
  std::unique_ptr<btBvhTriangleMeshShape> barrierShape;
  std::vector<btRigidBody*> barrierBodies;
  std::unique_ptr<btTriangleMesh> trackMesh;
  std::unique_ptr<btBvhTriangleMeshShape> trackShape;
  btRigidBody* trackBody = nullptr;
  std::unique_ptr<btTriangleMesh> terrainMesh;
  std::unique_ptr<btBvhTriangleMeshShape> terrainShape;
  btRigidBody* terrainBody = nullptr;
  std::unique_ptr<btBoxShape> finishLineShape;
  std::unique_ptr<btPairCachingGhostObject> finishLine;
};

// Builds a triangle mesh from consecutive index triples, without merging vertices.
std::unique_ptr<btTriangleMesh> buildTriangleMesh(const CollisionMesh& mesh);

} // namespace orvo
