#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// Deterministic noise: every picture the generator makes must come out the same on every run.
float hashNoise(int x, int y, int seed);
float valueNoise(float x, float y, int seed);
float fbm(float x, float y, int octaves, int seed);
// Value noise that repeats every `period` units, for textures that tile.
float tiledNoise(float x, float y, int period, int seed);
float tiledFbm(float x, float y, int period, int octaves, int seed);

float smoothstep(float edge0, float edge1, float x);

// An 8-bit RGBA picture with floating-point painting helpers (colours are 0..1).
class Image {
public:
  Image(int width, int height, glm::vec4 fill = {0.0f, 0.0f, 0.0f, 1.0f});

  int width() const { return w; }
  int height() const { return h; }
  glm::vec4 get(int x, int y) const;
  void set(int x, int y, glm::vec4 colour);
  // Blends `colour` over the pixel with coverage `alpha` (times colour.a).
  void blend(int x, int y, glm::vec4 colour, float alpha = 1.0f);
  // Axis-aligned rectangle in pixels, [x0, x1) x [y0, y1).
  void fillRect(float x0, float y0, float x1, float y1, glm::vec4 colour);
  void fillCircle(glm::vec2 centre, float radius, glm::vec4 colour);
  void line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 colour);
  // Text in a TrueType font, centred on `centre`, `pixelHeight` tall.
  void text(const std::string& text, const std::vector<unsigned char>& font, glm::vec2 centre, float pixelHeight,
            glm::vec4 colour);
  // Copies `other` scaled into the rectangle at (x, y) of size (width, height).
  void paste(const Image& other, int x, int y, int width, int height);

  const std::vector<uint8_t>& pixels() const { return data; }
  std::vector<uint8_t> encodePng() const;

  void writePng(const std::filesystem::path& path) const;
  void writeJpg(const std::filesystem::path& path, int quality) const;

private:
  int w;
  int h;
  std::vector<uint8_t> data;
};

// A one-channel 16-bit PNG (stb_image_write only writes 8-bit files).
void writeGray16Png(const std::filesystem::path& path, int width, int height, const std::vector<uint16_t>& samples);

std::vector<unsigned char> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

} // namespace assetgen
