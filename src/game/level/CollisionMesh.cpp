/*
 * Loads a glTF mesh and keeps only positions and indices, with vertex order preserved so the
 * indices still match their positions.
 */
#include "CollisionMesh.h"

#include "framework/GltfLoader.h"

namespace orvo {

CollisionMesh readCollisionMesh(const std::filesystem::path& file) {
  GltfMeshData data = loadGltfMesh(file, "[Collision] {}");
  CollisionMesh mesh;
  mesh.positions.reserve(data.vertices.size());
  for (const Vertex& vertex : data.vertices)
    mesh.positions.push_back(vertex.position);
  mesh.indices = std::move(data.indices);
  return mesh;
}

} // namespace orvo
