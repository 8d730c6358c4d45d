#pragma once

#include "rhi/Vertex.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvo {

// Everything a model class takes from its file: the merged mesh and the first material's
// base-colour picture (8 bits per channel; empty when the file has none).
struct GltfMeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<uint8_t> texturePixels;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  int32_t textureChannels = 0;
};

// Reads a binary glTF file: every primitive of every mesh merged into one vertex and index list
// (node transforms ignored). The loader's warnings and errors are logged with `logTag` (a format
// such as "[Car] {}"). Every accessor is checked (type, component type, count, stride, range) and
// strided data is honoured; 8-, 16- and 32-bit indices are accepted. Missing and malformed files
// raise std::runtime_error (std::out_of_range for a missing POSITION or NORMAL) naming the file and
// the problem.
GltfMeshData loadGltfMesh(const std::filesystem::path& path, std::string_view logTag);

} // namespace orvo
