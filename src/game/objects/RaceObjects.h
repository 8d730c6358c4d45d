#pragma once

#include "BarrierObject.h"
#include "BoardObject.h"
#include "HeightmapObject.h"
#include "SkyboxObject.h"
#include "TerrainObject.h"
#include "TrackObject.h"
#include "framework/Model.h"
#include "CarObject.h"
#include "CockpitObject.h"
#include "SteeringWheelObject.h"
#include "WheelObject.h"
#include "game/level/CollisionMesh.h"
#include "game/race/RaceState.h"
#include "game/render/RacePipelines.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace orvo {

// The meshes the race objects draw with; any may be empty (the headless race has none to draw).
// The 50 m board is drawn with the 100 m board's mesh; its model only brings its texture.
struct RaceMeshes {
  std::shared_ptr<Model> car, frontLeft, frontRight, rearLeft, rearRight, track, terrain, board, fiftyMetreBoard,
      steeringWheel, barrier, cockpit;
  std::shared_ptr<Geometry> cube, terrainGrid;
};

// The race's objects, as placed in the world; the scene (or a test) owns them.
struct RaceObjects {
  std::array<WheelObject*, 4> wheels{}; // front-left, front-right, rear-left, rear-right
  SteeringWheelObject* steeringWheel = nullptr;
  CockpitObject* cockpit = nullptr;
  CarObject* car = nullptr;
  TrackObject* track = nullptr;
  std::array<BoardObject*, 6> boards{};
  std::vector<BarrierObject*> barriers;
  TerrainObject* terrain = nullptr;
  SkyboxObject* skybox = nullptr;
  HeightmapObject* mountainTerrain = nullptr;
  GameObject* sun = nullptr;
};

// Takes ownership of a new object and returns it: the scene's addObject, or a test's list.
using ObjectSink = std::function<GameObject*(std::unique_ptr<GameObject>)>;

// Creates every object of the race in placement order (four wheels, steering wheel, cockpit, car,
// track, six boards, the barriers, terrain, sky, mountain terrain, sun) at its place from the
// level data, and clears the culling flag of those that are always drawn.
RaceObjects placeRaceObjects(const ObjectSink& add, const RaceMeshes& meshes, const RacePipelines& pipelines);

// A model's triangles for the physics world.
CollisionMesh collisionMesh(const Geometry& geometry);

// Poses the car and its parts and the boards as the race's state says.
void showRaceState(const RaceObjects& objects, const RaceState& state);

// The "Mountain Terrain" height-map object's creation record: where the mountains stand.
GameObjectCreateInfo mountainTerrainInfo(std::shared_ptr<rhi::Pipeline> pipeline, std::shared_ptr<Geometry> grid);

} // namespace orvo
