/*
 * Collects a glTF description as JSON and its data as one binary block, then joins the two into a
 * .glb file. Calls build on each other through the indices they return: a view goes into an
 * accessor, and accessors go into a mesh. Nothing checks those indices or counts, and both parts
 * are public, so a test can describe a broken file as easily as a good one.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvo::test {

// Builds binary glTF files by hand, including malformed ones, so the loader tests need no asset.
class GlbFixture {
public:
  GlbFixture() {
    json = {{"asset", {{"version", "2.0"}}},
            {"buffers", nlohmann::json::array()},
            {"bufferViews", nlohmann::json::array()},
            {"accessors", nlohmann::json::array()},
            {"meshes", nlohmann::json::array()}};
  }

  // Appends raw bytes to the binary chunk as a buffer view; returns its index.
  int view(const void* data, size_t size, int stride = 0) {
    // Starts every view on a multiple of four, as float and 32-bit data need: after three 16-bit
    // indices, 6 bytes, the next view begins at 8. The padding must come before the offset is
    // taken.
    while (bin.size() % 4 != 0) {
      bin.push_back(0);
    }
    nlohmann::json v{{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", size}};
    // Left out when 0, which in glTF means that the elements are tightly packed.
    if (stride != 0) {
      v["byteStride"] = stride;
    }
    bin.insert(bin.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    json["bufferViews"].push_back(v);
    return static_cast<int>(json["bufferViews"].size() - 1);
  }
  template <typename T> int view(const std::vector<T>& values, int stride = 0) {
    return view(values.data(), values.size() * sizeof(T), stride);
  }

  // componentType: 5121 u8, 5123 u16, 5125 u32, 5126 float; type "SCALAR", "VEC2", "VEC3".
  int accessor(int bufferView, int componentType, size_t count, const std::string& type, size_t byteOffset = 0) {
    json["accessors"].push_back({{"bufferView", bufferView},
                                 {"componentType", componentType},
                                 {"count", count},
                                 {"type", type},
                                 {"byteOffset", byteOffset}});
    return static_cast<int>(json["accessors"].size() - 1);
  }

  // A float accessor over tightly packed values (positions get the min/max glTF asks for).
  int floats(const std::vector<float>& values, int components) {
    const int v = view(values);
    const std::string type = components == 2 ? "VEC2" : "VEC3";
    // The count is in elements, not floats: nine values with three components make 3.
    const int a = accessor(v, 5126, values.size() / static_cast<size_t>(components), type);
    if (components == 3) {
      std::vector<float> lo(3, 1e30f), hi(3, -1e30f);
      for (size_t i = 0; i < values.size(); ++i) {
        // The values run x, y, z, x and so on, so the remainder picks the axis.
        lo[i % 3] = std::min(lo[i % 3], values[i]);
        hi[i % 3] = std::max(hi[i % 3], values[i]);
      }
      json["accessors"][static_cast<size_t>(a)]["min"] = lo;
      json["accessors"][static_cast<size_t>(a)]["max"] = hi;
    }
    return a;
  }

  // A mesh with one primitive; texcoord < 0 leaves TEXCOORD_0 out, indices < 0 leaves indices out.
  void mesh(int position, int normal, int texcoord, int indices) {
    nlohmann::json attributes{{"POSITION", position}, {"NORMAL", normal}};
    if (texcoord >= 0) {
      attributes["TEXCOORD_0"] = texcoord;
    }
    nlohmann::json primitive{{"attributes", attributes}};
    if (indices >= 0) {
      primitive["indices"] = indices;
    }
    json["meshes"].push_back({{"primitives", {primitive}}});
  }

  // A material whose base colour is the given PNG (or none when png is empty).
  void material(const std::vector<uint8_t>& png) {
    nlohmann::json pbr = nlohmann::json::object();
    if (!png.empty()) {
      const int v = view(png);
      // These assignments replace the whole arrays, so the fixed indices 0 stay right, and a
      // second call leaves only the newer material.
      json["images"] = {{{"bufferView", v}, {"mimeType", "image/png"}}};
      json["textures"] = {{{"source", 0}}};
      pbr["baseColorTexture"] = {{"index", 0}};
    }
    json["materials"] = {{{"pbrMetallicRoughness", pbr}}};
  }

  // Can be called more than once: the padding is already in place the second time, and the buffer
  // entry is overwritten, not added.
  std::vector<uint8_t> bytes() {
    while (bin.size() % 4 != 0) {
      bin.push_back(0);
    }
    json["buffers"] = {{{"byteLength", bin.size()}}};
    std::string text = json.dump();
    // Chunks must end on a multiple of four. The text is filled with spaces, which a JSON parser
    // skips; zeros would break it.
    while (text.size() % 4 != 0) {
      text.push_back(' ');
    }
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v) {
      // Writes the lowest byte first, as the format asks on any machine: 2 becomes 02 00 00 00.
      for (int s = 0; s < 32; s += 8) {
        out.push_back(static_cast<uint8_t>(v >> s));
      }
    };
    put(0x46546C67);
    put(2);
    // The total counts the 12-byte file header and an 8-byte header for each chunk: 100 bytes of
    // text and 36 of data give 164. Both sizes must be final by now.
    put(static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    put(static_cast<uint32_t>(text.size()));
    put(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    put(static_cast<uint32_t>(bin.size()));
    put(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
  }

  void write(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const std::vector<uint8_t> data = bytes();
    // Binary mode keeps bytes that look like line ends unchanged. The temporary stream closes with
    // this statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }

  nlohmann::json json;
  std::vector<uint8_t> bin;
};

} // namespace orvo::test
