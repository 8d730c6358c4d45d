/*
 * Builds the race's objects from the level data and later moves them as the race runs. Each object
 * goes to the sink, which takes ownership, while RaceObjects keeps plain pointers that are valid
 * only as long as that owner keeps the objects. showRaceState() then uses those pointers to pose
 * the car and the boards. collisionMesh() stands apart and turns a drawn mesh into physics
 * triangles.
 */
#include "RaceObjects.h"

#include "game/core/PoseMath.h"
#include "game/level/LevelData.h"

#include <glm/gtc/constants.hpp>

namespace orvo {

namespace {

// The cast is unchecked, so the sink must return the very object it was given.
template <class T> T* place(const ObjectSink& add, std::unique_ptr<T> object) {
  return static_cast<T*>(add(std::move(object)));
}

// With the defaults an object stands at the origin, unturned and at its own size; glm's quaternion
// takes w first, so (1, 0, 0, 0) is no rotation.
GameObjectCreateInfo objectInfo(std::shared_ptr<rhi::Pipeline> pipeline, std::shared_ptr<Geometry> mesh,
                                const RaceObjectKind& kind, glm::vec3 position = glm::vec3(0.0f),
                                glm::quat rotation = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1.0f)) {
  return {.pipeline = std::move(pipeline),
          .mesh = std::move(mesh),
          .name = kind.name,
          .position = position,
          .scale = scale,
          .rotation = rotation,
          .kind = kind.kind};
}

} // namespace

GameObjectCreateInfo mountainTerrainInfo(std::shared_ptr<rhi::Pipeline> pipeline, std::shared_ptr<Geometry> grid) {
  return objectInfo(std::move(pipeline), std::move(grid), kMountainTerrainKind, level::kMountainPosition,
                    yawRotation(glm::radians(level::kMountainYawDegrees)), level::kMountainScale);
}

RaceObjects placeRaceObjects(const ObjectSink& add, const RaceMeshes& meshes, const RacePipelines& pipelines) {
  RaceObjects race;

  // Same order as race.wheels, since one index picks both the mesh and the wheel.
  const std::shared_ptr<Geometry> wheelMeshes[] = {meshes.frontLeft, meshes.frontRight, meshes.rearLeft,
                                                    meshes.rearRight};
  for (size_t i = 0; i < race.wheels.size(); ++i)
    race.wheels[i] =
        place(add, std::make_unique<WheelObject>(kindCreateInfo<WheelObject>(pipelines.phong, wheelMeshes[i])));

  race.steeringWheel = place(add, std::make_unique<SteeringWheelObject>(
                                      kindCreateInfo<SteeringWheelObject>(pipelines.phong, meshes.steeringWheel)));
  race.cockpit =
      place(add, std::make_unique<CockpitObject>(kindCreateInfo<CockpitObject>(pipelines.phong, meshes.cockpit)));
  // Comes after its parts because the car's constructor takes their pointers and throws if one is
  // null.
  race.car = place(add, std::make_unique<CarObject>(kindCreateInfo<CarObject>(pipelines.phong, meshes.car), race.wheels,
                                                    race.steeringWheel, race.cockpit));
  race.track = place(add, std::make_unique<TrackObject>(objectInfo(pipelines.phong, meshes.track, kTrackKind)));

  for (size_t i = 0; i < race.boards.size(); ++i) {
    // The loop runs over the boards array, so the table needs at least as many rows as that array
    // has places.
    const auto& row = level::kBoardTable[i];
    // Both sorts of board share the mesh and kind; the hundredMetres flag only changes the texture
    // slot.
    race.boards[i] =
        place(add, std::make_unique<BoardObject>(objectInfo(pipelines.phong, meshes.board, kBoardKind, row.position,
                                                            yawRotation(glm::radians(row.rotationDegrees))),
                                                 row.hundredMetres));
  }

  race.barriers.reserve(level::kBarrierTable.size());
  // The barrier's angle goes to yawRotation as it is, while a board's is first converted from
  // degrees.
  for (const auto& row : level::kBarrierTable)
    race.barriers.push_back(
        place(add, std::make_unique<BarrierObject>(objectInfo(pipelines.phong, meshes.barrier, kBarrierKind,
                                                              {row.x, row.y, row.z}, yawRotation(row.angle)))));

  race.terrain = place(add, std::make_unique<TerrainObject>(objectInfo(pipelines.phong, meshes.terrain, kTerrainKind)));
  race.skybox = place(add, std::make_unique<SkyboxObject>(objectInfo(pipelines.skybox, meshes.cube, kSkyboxKind)));
  race.mountainTerrain =
      place(add, std::make_unique<HeightmapObject>(mountainTerrainInfo(pipelines.terrain, meshes.terrainGrid)));
  race.sun = place(add, std::make_unique<GameObject>(objectInfo(pipelines.basic, meshes.cube, kSunKind, kSunPosition,
                                                                glm::quat(1, 0, 0, 0), glm::vec3(50.0f))));

  // Always drawn: the car with its wheels, the ground under it and everything around the horizon.
  for (GameObject* object :
       std::initializer_list<GameObject*>{race.car, race.wheels[0], race.wheels[1], race.wheels[2], race.wheels[3],
                                          race.track, race.terrain, race.skybox, race.mountainTerrain, race.sun})
    object->setCullable(false);
  return race;
}

CollisionMesh collisionMesh(const Geometry& geometry) {
  CollisionMesh mesh;
  mesh.positions.reserve(geometry.getVertices().size());
  // One position per vertex, in the same order, so the indices copied below still point at the
  // right corners.
  for (const Vertex& vertex : geometry.getVertices())
    mesh.positions.push_back(vertex.position);
  mesh.indices = geometry.getIndices();
  return mesh;
}

void showRaceState(const RaceObjects& objects, const RaceState& state) {
  objects.car->show(state.car);
  // Boards are matched by index and the shorter list ends the loop: with six objects and four
  // poses, the last two stay where they are.
  for (size_t i = 0; i < objects.boards.size() && i < state.boards.size(); ++i) {
    objects.boards[i]->setPosition(state.boards[i].position);
    objects.boards[i]->setRotation(state.boards[i].rotation);
  }
}

} // namespace orvo
