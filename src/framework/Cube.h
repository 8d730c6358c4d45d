#pragma once

#include "Geometry.h"

#include <optional>

namespace orvo {

// A cube centred on the origin built from constant data (the sky box's mesh): 24 vertices, four per
// face with the face's own normal, and 36 indices. Geometry name "cube", no texture.
class Cube : public Geometry {
public:
  explicit Cube(std::optional<float> edgeLength = std::nullopt);
};

} // namespace orvo
