/*
 * Fills a Model from one binary glTF file: the loader's vertices, indices and pixels are moved in,
 * so the large arrays are not copied, and the result is logged.
 */
#include "Model.h"

#include "GltfLoader.h"

#include <spdlog/spdlog.h>

namespace orvo {

Model::Model(const Description& description) : Geometry(description.geometryName) {
  GltfMeshData data = loadGltfMesh(description.file, description.logTag);
  vertices = std::move(data.vertices);
  indices = std::move(data.indices);
  textureName = description.textureName;
  if (!data.texturePixels.empty()) {
    texturePixels = std::move(data.texturePixels);
    textureWidth = data.textureWidth;
    textureHeight = data.textureHeight;
    textureChannels = data.textureChannels;
    spdlog::info("Loaded texture: {}x{}", textureWidth, textureHeight);
  } else {
    // Its objects still sample a texture: one white pixel leaves their colour to the material.
    texturePixels = {255, 255, 255, 255};
    textureWidth = 1;
    textureHeight = 1;
    textureChannels = 4;
    spdlog::info(fmt::runtime(description.logTag), "no base-colour texture: drawn plain white");
  }
  // The format arrives at run time, so its placeholders are not checked at compile time; they take
  // the vertex count first, then the index count.
  spdlog::info(fmt::runtime(description.loadedFormat), vertices.size(), indices.size());
}

} // namespace orvo
