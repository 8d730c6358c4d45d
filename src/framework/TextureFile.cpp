/*
 * Turns image files into records that own their decoded samples, with stb_image doing the
 * decoding. readTextureFile reports a problem to its caller, and loadTextureFile wraps it to make
 * either problem fatal. loadHeightmapFile takes its own path through the 16-bit decoder.
 */
#include "TextureFile.h"

#include "FatalError.h"

#include <stb_image.h>

namespace orvo {

void TextureFile::Release::operator()(void* pixels) const {
  stbi_image_free(pixels);
}

std::expected<TextureFile, TextureFileProblem> readTextureFile(const std::filesystem::path& path,
                                                               int desiredChannels) {
  if (!std::filesystem::exists(path))
    return std::unexpected(TextureFileProblem::Missing);
  int width = 0;
  int height = 0;
  int fileChannels = 0;
  uint8_t* pixels = stbi_load(path.string().c_str(), &width, &height, &fileChannels, desiredChannels);
  if (pixels == nullptr)
    return std::unexpected(TextureFileProblem::Undecodable);
  TextureFile file;
  file.pixels.reset(pixels);
  file.width = width;
  file.height = height;
  // stb_image reports the file's own count even when it converts. A three-channel JPEG read with
  // desiredChannels 4 gives fileChannels 3 but four samples per pixel, so 4 is stored.
  file.channels = desiredChannels != 0 ? desiredChannels : fileChannels;
  file.name = path.stem().string();
  return file;
}

TextureFile loadTextureFile(const std::filesystem::path& path, int desiredChannels) {
  auto file = readTextureFile(path, desiredChannels);
  if (!file && file.error() == TextureFileProblem::Missing)
    fatalError("The specified file {} does not exist.", path.string());
  if (!file)
    fatalError("Failed to load texture file: {}", path.string());
  // The record holds a unique_ptr and cannot be copied, so it is moved out.
  return std::move(*file);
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
