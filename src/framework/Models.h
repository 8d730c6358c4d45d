#pragma once

#include "Model.h"

#include <cstddef>

// The race's meshes, one class per model file. Each constructor reads its fixed file (relative to
// the working directory) and throws when the file is missing or malformed.
namespace orvo {

// The race's model files, in the order of their table in Models.cpp.
enum class RaceModel : std::size_t {
  Car,
  FrontLeft,
  FrontRight,
  RearLeft,
  RearRight,
  Track,
  Terrain,
  FirstBoard,
  SecondBoard,
  Barrier,
  Cockpit,
  SteeringWheel,
};

// The file, names and log texts of one of the race's models.
Model::Description raceModelDescription(RaceModel model);

// A model of the race named by its row of the table.
template <RaceModel kModel> class RaceModelFile : public Model {
public:
  RaceModelFile() : Model(raceModelDescription(kModel)) {}
};

class Car : public RaceModelFile<RaceModel::Car> {};
class FrontLeft : public RaceModelFile<RaceModel::FrontLeft> {};
class FrontRight : public RaceModelFile<RaceModel::FrontRight> {};
class RearLeft : public RaceModelFile<RaceModel::RearLeft> {};
class RearRight : public RaceModelFile<RaceModel::RearRight> {};
class Track : public RaceModelFile<RaceModel::Track> {};
class Terrain : public RaceModelFile<RaceModel::Terrain> {};
class FirstBoard : public RaceModelFile<RaceModel::FirstBoard> {};
class SecondBoard : public RaceModelFile<RaceModel::SecondBoard> {};
class Barrier : public RaceModelFile<RaceModel::Barrier> {};
class Cockpit : public RaceModelFile<RaceModel::Cockpit> {};
class SteeringWheel : public RaceModelFile<RaceModel::SteeringWheel> {};

} // namespace orvo
