#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace orvo {

// The triangles of a model as the physics world takes them: positions and an index list read
// three at a time.
struct CollisionMesh {
  std::vector<glm::vec3> positions;
  std::vector<uint32_t> indices;
};

// The triangles of a model file (binary glTF), every mesh of it merged. Throws std::runtime_error
// naming the file when it is missing or malformed, as the model loader does.
CollisionMesh readCollisionMesh(const std::filesystem::path& file);

} // namespace orvo
