#include "Model.h"

#include "GltfLoader.h"

#include <spdlog/spdlog.h>

namespace orvo {

Model::Model(const Description& description) : Geometry(description.geometryName) {
  GltfMeshData data = loadGltfMesh(description.file, description.logTag);
  vertices = std::move(data.vertices);
  indices = std::move(data.indices);
  if (!data.texturePixels.empty()) {
    texturePixels = std::move(data.texturePixels);
    textureWidth = data.textureWidth;
    textureHeight = data.textureHeight;
    textureChannels = data.textureChannels;
    textureName = description.textureName;
    spdlog::info("Loaded texture: {}x{}", textureWidth, textureHeight);
  }
  spdlog::info(fmt::runtime(description.loadedFormat), vertices.size(), indices.size());
}

} // namespace orvo
