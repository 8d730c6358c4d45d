/*
 * Paints RGBA pictures in memory, generates the repeatable noise that textures are built from, and
 * moves files to and from disk. The shapes and the text work out a coverage from 0 to 1 for each
 * pixel and pass it to blend, which reads with get and stores through set, where floats become
 * bytes. Pixels sit row by row from the top, four bytes each, in one vector that the encoders read
 * directly. 8-bit PNG and JPEG go through stb, while 16-bit grey PNG is assembled here chunk by
 * chunk. Encoded pictures reach disk through writeFile, which throws on failure.
 */
#include "Image.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

// Exported by the stb library but declared only inside its implementation section.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int dataLength, int* outLength, int quality);

namespace assetgen {

// Mixes the coordinates and seed in wrapping unsigned arithmetic, so negative inputs are well
// defined and equal inputs give equal results. The range is 0 to 1, both ends included.
float hashNoise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Only 24 bits are kept because a float holds integers of that size exactly.
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

namespace {
float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Blends the hashes of the four surrounding lattice points, with eased weights so the slope is
// zero at cell borders and no creases show. A period of 0 turns wrapping off.
float noiseAt(float x, float y, int seed, int period) {
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  int x0 = static_cast<int>(fx);
  int y0 = static_cast<int>(fy);
  int x1 = x0 + 1;
  int y1 = y0 + 1;
  if (period > 0) {
    // The remainder of a negative number is negative in C++, hence the second step: with period 4,
    // -1 becomes -1 + 4 = 3.
    auto wrap = [period](int v) { return ((v % period) + period) % period; };
    x0 = wrap(x0);
    y0 = wrap(y0);
    x1 = wrap(x1);
    y1 = wrap(y1);
  }
  // The weights use the floor taken before wrapping, so wrapping changes which hashes are read but
  // not the position inside the cell.
  const float tx = (x - fx) * (x - fx) * (3.0f - 2.0f * (x - fx));
  const float ty = (y - fy) * (y - fy) * (3.0f - 2.0f * (y - fy));
  return lerp(lerp(hashNoise(x0, y0, seed), hashNoise(x1, y0, seed), tx),
              lerp(hashNoise(x0, y1, seed), hashNoise(x1, y1, seed), tx), ty);
}
} // namespace

float valueNoise(float x, float y, int seed) {
  return noiseAt(x, y, seed, 0);
}
float tiledNoise(float x, float y, int period, int seed) {
  return noiseAt(x, y, seed, period);
}

// Sums octaves of halving strength and divides by the total weight, so the result stays within 0
// to 1; three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. At least one octave is needed, or the
// divisor is zero.
float fbm(float x, float y, int octaves, int seed) {
  float sum = 0.0f;
  float amplitude = 0.5f;
  float norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed, so the layers are not scaled copies of one pattern.
    sum += amplitude * valueNoise(x, y, seed + o * 101);
    norm += amplitude;
    x *= 2.03f;
    y *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum / norm;
}

float tiledFbm(float x, float y, int period, int octaves, int seed) {
  float sum = 0.0f;
  float amplitude = 0.5f;
  float norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * tiledNoise(x, y, period, seed + o * 101);
    norm += amplitude;
    // The frequency must double exactly, in step with the period, so that every octave repeats
    // over the caller's original span. A period of 32 becomes 64 and then 128 finer cells across
    // the same width; the 2.03 used in fbm would break the seam.
    x *= 2.0f;
    y *= 2.0f;
    period *= 2;
    amplitude *= 0.5f;
  }
  return sum / norm;
}

Image::Image(int width, int height, glm::vec4 fill)
    : w(width), h(height), data(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      set(x, y, fill);
    }
  }
}

// Does no bounds check, unlike set and blend, so the caller must pass coordinates inside the
// picture.
glm::vec4 Image::get(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
  return glm::vec4(data[i], data[i + 1], data[i + 2], data[i + 3]) / 255.0f;
}

// Writes outside the picture are dropped, which lets callers paint past the edges.
void Image::set(int x, int y, glm::vec4 colour) {
  if (x < 0 || y < 0 || x >= w || y >= h) {
    return;
  }
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
  for (int c = 0; c < 4; ++c) {
    // Clamping comes first so the byte cannot wrap around; rounding then sends 0.5 to 128 rather
    // than 127.
    data[i + static_cast<size_t>(c)] = static_cast<uint8_t>(std::lround(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f));
  }
}

void Image::blend(int x, int y, glm::vec4 colour, float alpha) {
  // This check has to precede the call to get, which does none itself.
  if (x < 0 || y < 0 || x >= w || y >= h) {
    return;
  }
  const float a = std::clamp(alpha * colour.a, 0.0f, 1.0f);
  // The stored alpha is the larger of old and new, so painting never makes a pixel more
  // transparent and an opaque picture stays opaque.
  const glm::vec4 old = get(x, y);
  set(x, y, glm::vec4(glm::mix(glm::vec3(old), glm::vec3(colour), a), std::max(old.a, a)));
}

void Image::fillRect(float x0, float y0, float x1, float y1, glm::vec4 colour) {
  for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min(h, static_cast<int>(std::ceil(y1))); ++y) {
    // Coverage is the overlap of the pixel with the rectangle along each axis, multiplied
    // together. From 2.25 to 4.5, pixels 2, 3 and 4 get 0.75, 1 and 0.5.
    const float cy = std::clamp(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0), 0.0f, 1.0f);
    for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min(w, static_cast<int>(std::ceil(x1))); ++x) {
      const float cx = std::clamp(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0), 0.0f, 1.0f);
      blend(x, y, colour, cx * cy);
    }
  }
}

void Image::fillCircle(glm::vec2 centre, float radius, glm::vec4 colour) {
  for (int y = std::max(0, static_cast<int>(centre.y - radius - 1));
       y <= std::min(h - 1, static_cast<int>(centre.y + radius + 1)); ++y) {
    for (int x = std::max(0, static_cast<int>(centre.x - radius - 1));
         x <= std::min(w - 1, static_cast<int>(centre.x + radius + 1)); ++x) {
      const float d = glm::distance(glm::vec2(x + 0.5f, y + 0.5f), centre);
      // Distance is measured from the pixel's centre, and the edge fades over one pixel: a pixel
      // centre exactly on the radius gets 0.5.
      blend(x, y, colour, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
    }
  }
}

void Image::line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 colour) {
  const glm::vec2 lo = glm::min(a, b) - width;
  const glm::vec2 hi = glm::max(a, b) + width;
  const glm::vec2 ab = b - a;
  // The floor avoids dividing by zero when both ends coincide; the line then becomes a round dot.
  const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
  for (int y = std::max(0, static_cast<int>(lo.y)); y <= std::min(h - 1, static_cast<int>(hi.y)); ++y) {
    for (int x = std::max(0, static_cast<int>(lo.x)); x <= std::min(w - 1, static_cast<int>(hi.x)); ++x) {
      const glm::vec2 p(x + 0.5f, y + 0.5f);
      // Position of the nearest point along the segment. Clamping it to the ends is what gives the
      // line round caps.
      const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
      const float d = glm::distance(p, a + t * ab);
      blend(x, y, colour, std::clamp(width * 0.5f - d + 0.5f, 0.0f, 1.0f));
    }
  }
}

// Lays the string out in two passes, first summing the advances to find the width, then drawing
// from the left end. Each char is used as one code point and no kerning is applied. Throws if the
// font cannot be parsed.
void Image::text(const std::string& str, const std::vector<unsigned char>& font, glm::vec2 centre, float pixelHeight,
                 glm::vec4 colour) {
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
    throw std::runtime_error("Cannot read the font");
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  int ascent = 0;
  int descent = 0;
  int gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Digits and capitals: centre on the cap height rather than the full line.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1);
  const float capHeight = static_cast<float>(y1) * scale;
  float totalWidth = 0.0f;
  for (char c : str) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
    totalWidth += static_cast<float>(advance) * scale;
  }
  float penX = centre.x - totalWidth * 0.5f;
  // Image y grows downwards, so the baseline lies half a cap height below the centre: a cap height
  // of 100 centred on 128 puts it at 178.
  const float baseline = centre.y + capHeight * 0.5f;
  for (char c : str) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
    int bw = 0, bh = 0, bx = 0, by = 0;
    // The fraction of the pen position is rendered into the glyph and the whole part places the
    // bitmap, so spacing is not rounded to full pixels.
    const float shift = penX - std::floor(penX);
    unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, shift, 0.0f, c, &bw, &bh, &bx, &by);
    for (int y = 0; y < bh; ++y) {
      for (int x = 0; x < bw; ++x) {
        const float coverage = bitmap[y * bw + x] / 255.0f;
        if (coverage > 0.0f) {
          // The bitmap's offsets are relative to the pen and baseline, with negative y above the
          // baseline.
          blend(static_cast<int>(std::floor(penX)) + bx + x, static_cast<int>(std::lround(baseline)) + by + y, colour,
                coverage);
        }
      }
    }
    stbtt_FreeBitmap(bitmap, nullptr);
    penX += static_cast<float>(advance) * scale;
  }
}

// Replaces the destination pixels, alpha included, instead of blending; parts that fall outside
// are dropped by set.
void Image::paste(const Image& other, int x, int y, int width, int height) {
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      // Box filter over the source pixels that fall into this destination pixel.
      const int sx0 = i * other.w / width;
      // At least one source pixel is always read. Shrinking 8 pixels to 3 reads 0-1, 2-4 and 5-7;
      // enlarging 2 to 4 would give the first pixel an empty range without the maximum.
      const int sx1 = std::max(sx0 + 1, (i + 1) * other.w / width);
      const int sy0 = j * other.h / height;
      const int sy1 = std::max(sy0 + 1, (j + 1) * other.h / height);
      glm::vec4 sum(0.0f);
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
          sum += other.get(sx, sy);
        }
      }
      set(x + i, y + j, sum / static_cast<float>((sx1 - sx0) * (sy1 - sy0)));
    }
  }
}

std::vector<uint8_t> Image::encodePng() const {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* bytes, int size) {
        auto* target = static_cast<std::vector<uint8_t>*>(context);
        // Appends rather than assigns, so the output stays whole if stb delivers it in several
        // pieces.
        target->insert(target->end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
      },
      &out, w, h, 4, data.data(), w * 4);
  return out;
}

void Image::writePng(const std::filesystem::path& path) const {
  writeFile(path, encodePng());
}

// JPEG has no alpha channel, so the pixels are repacked to three bytes and transparent ones show
// their stored colour.
void Image::writeJpg(const std::filesystem::path& path, int quality) const {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
    std::memcpy(&rgb[i * 3], &data[i * 4], 3);
  }
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* context, void* bytes, int size) {
        auto* target = static_cast<std::vector<uint8_t>*>(context);
        target->insert(target->end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
      },
      &out, w, h, 3, rgb.data(), quality);
  writeFile(path, out);
}

namespace {
// Table-driven CRC-32 as PNG uses it. The inversions at both ends cancel between calls, so passing
// an earlier result as crc continues that checksum.
uint32_t crc32(const uint8_t* bytes, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      }
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
  }
  return ~crc;
}

// Most significant byte first, the order PNG uses: 16 is written as 0, 0, 0, 16.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) {
    out.push_back(static_cast<uint8_t>(v >> s));
  }
}

// The type must have at least four characters, of which exactly four are written.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& payload) {
  put32(out, static_cast<uint32_t>(payload.size()));
  // Taken after the length field, because the checksum covers the type and payload but not the
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), payload.begin(), payload.end());
  put32(out, crc32(out.data() + start, out.size() - start));
}
} // namespace

// Expects at least width times height samples, stored row by row from the top.
void writeGray16Png(const std::filesystem::path& path, int width, int height, const std::vector<uint16_t>& samples) {
  // Filter type 0 per row, samples big-endian as PNG requires.
  std::vector<uint8_t> raw;
  // One filter byte plus two bytes per sample, so a row two samples wide takes five bytes.
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 2 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const uint16_t v = samples[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      raw.push_back(static_cast<uint8_t>(v >> 8));
      raw.push_back(static_cast<uint8_t>(v & 0xff));
    }
  }
  int compressedSize = 0;
  unsigned char* compressed = stbi_zlib_compress(raw.data(), static_cast<int>(raw.size()), &compressedSize, 8);
  std::vector<uint8_t> idat(compressed, compressed + compressedSize);
  // stb allocates this buffer and leaves it to the caller, so it is released once idat holds a
  // copy.
  std::free(compressed);

  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {16, 0, 0, 0, 0}); // 16 bits, grey, deflate, adaptive filters, no interlace
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", idat);
  chunk(out, "IEND", {});
  writeFile(path, out);
}

// Throws if the file cannot be opened; an empty file gives an empty vector. Binary mode keeps line
// endings untouched.
std::vector<unsigned char> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("Cannot read " + path.string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders and replaces an existing file.
void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One check is enough for opening and writing, since a stream that failed to open stays failed.
  if (!out) {
    throw std::runtime_error("Cannot write " + path.string());
  }
}

} // namespace assetgen
