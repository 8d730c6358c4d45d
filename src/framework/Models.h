#pragma once

#include "Model.h"

// The race's meshes, one class per model file. Each constructor reads its fixed file (relative to
// the working directory) and throws when the file is missing or malformed.
namespace orvo {

class Car : public Model {
public:
  Car();
};

class FrontLeft : public Model {
public:
  FrontLeft();
};

class FrontRight : public Model {
public:
  FrontRight();
};

class RearLeft : public Model {
public:
  RearLeft();
};

class RearRight : public Model {
public:
  RearRight();
};

class Track : public Model {
public:
  Track();
};

class Terrain : public Model {
public:
  Terrain();
};

class FirstBoard : public Model {
public:
  FirstBoard();
};

class SecondBoard : public Model {
public:
  SecondBoard();
};

class Barrier : public Model {
public:
  Barrier();
};

class Cockpit : public Model {
public:
  Cockpit();
};

class SteeringWheel : public Model {
public:
  SteeringWheel();
};

} // namespace orvo
