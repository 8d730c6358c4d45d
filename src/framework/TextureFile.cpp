#include "TextureFile.h"

#include "rhi/FatalError.h"

#include <stb_image.h>

namespace orvo {

void TextureFile::Release::operator()(void* pixels) const {
  stbi_image_free(pixels);
}

TextureFile loadTextureFile(const std::filesystem::path& path, int desiredChannels) {
  if (!std::filesystem::exists(path)) {
    fatalError("The specified file {} does not exist.", path.string());
  }
  int width = 0;
  int height = 0;
  int fileChannels = 0;
  uint8_t* pixels = stbi_load(path.string().c_str(), &width, &height, &fileChannels, desiredChannels);
  if (pixels == nullptr) {
    fatalError("Failed to load texture file: {}", path.string());
  }
  TextureFile file;
  file.pixels.reset(pixels);
  file.width = width;
  file.height = height;
  file.channels = desiredChannels != 0 ? desiredChannels : fileChannels;
  file.name = path.stem().string();
  return file;
}

std::optional<HeightmapFile> loadHeightmapFile(const std::filesystem::path& path) {
  int width = 0;
  int height = 0;
  int fileChannels = 0;
  uint16_t* samples = stbi_load_16(path.string().c_str(), &width, &height, &fileChannels, 1);
  if (samples == nullptr)
    return std::nullopt;
  HeightmapFile file;
  file.samples.reset(samples);
  file.width = width;
  file.height = height;
  return file;
}

} // namespace orvo
