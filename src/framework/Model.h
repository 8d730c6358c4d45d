#pragma once

#include "Geometry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvo {

// A mesh read from a binary glTF file together with its base-colour texture (one white pixel when
// the file has none). The twelve model classes of the race (Models.h) are rows of one table of files,
// names and log texts.
class Model : public Geometry {
public:
  struct Description {
    std::string geometryName;      // "Car"
    std::filesystem::path file;    // "assets/models/chassis_without_cockpit.glb"
    std::string_view logTag;       // "[Car] {}"
    std::string textureName;       // "livery"
    std::string_view loadedFormat; // "Loaded Car with {} vertices and {} indices"
  };
  explicit Model(const Description& description);

  const std::vector<uint8_t>& getTexturePixels() const { return texturePixels; }
  const std::string& getTextureName() const { return textureName; }
  int32_t getTextureWidth() const { return textureWidth; }
  int32_t getTextureHeight() const { return textureHeight; }
  int32_t getTextureChannels() const { return textureChannels; }

protected:
  std::vector<uint8_t> texturePixels;
  std::string textureName;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  int32_t textureChannels = 0;
};

} // namespace orvo
