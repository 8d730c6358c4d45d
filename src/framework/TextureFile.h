#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orvo {

// A decoded image file: tightly packed 8-bit samples, rows top to bottom. The record owns the
// pixels and releases them with the image library's own free function.
struct TextureFile {
  struct Release {
    void operator()(void* pixels) const;
  };
  std::unique_ptr<uint8_t, Release> pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0; // the requested count when one was requested, else the file's own
  std::string name;     // the file name without directory and extension
};

// A one-channel image of 16-bit samples, rows top to bottom (the mountains' height map).
struct HeightmapFile {
  std::unique_ptr<uint16_t, TextureFile::Release> samples;
  int32_t width = 0;
  int32_t height = 0;
};

// Reads a PNG file at 16 bits and one channel; empty when it is missing or cannot be decoded.
std::optional<HeightmapFile> loadHeightmapFile(const std::filesystem::path& path);

enum class TextureFileProblem { Missing, Undecodable };

// Reads a PNG or JPEG file at 8 bits per channel; `desiredChannels` 0 keeps the file's own count.
std::expected<TextureFile, TextureFileProblem> readTextureFile(const std::filesystem::path& path,
                                                               int desiredChannels);

// readTextureFile for the files the game cannot run without: a missing or undecodable one is fatal.
TextureFile loadTextureFile(const std::filesystem::path& path, int desiredChannels);

} // namespace orvo
