/*
 * Turns a binary glTF file into one flat triangle mesh plus an optional base-colour picture.
 * tinygltf parses the file into a model; each primitive is then validated, read through
 * bounds-checked accessor views and appended to the shared output, with its indices shifted past
 * the vertices already there. The first material's picture is copied last. A problem found on the
 * way throws, and the partly filled result is dropped with the stack, so a caller gets a complete
 * mesh or an exception.
 */
#include "GltfLoader.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <tiny_gltf.h>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace orvo {
namespace {

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUnsignedByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kUnsignedShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUnsignedInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;

// The loader's text ends in a line break; a log line does not.
std::string trimmedLoaderText(std::string text) {
  // A loop, because the text may end in several breaks or in a "\r\n" pair.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

// Being noreturn, it lets the code after each check rely on the condition that was just tested.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& problem) {
  throw std::runtime_error(fmt::format("{}: {}", path.string(), problem));
}

// Where an accessor's elements lie, after every bound has been checked against the buffer.
struct AccessorView {
  // Null in a default-made view; appendPrimitive reads that as "no texture coordinates".
  const uint8_t* data = nullptr;
  // Bytes from the start of one element to the start of the next, at least one element's size.
  size_t stride = 0;
  size_t count = 0;
  int componentType = 0;
};

// Each check makes the next one possible: the index before the accessor is touched, the component
// type before its size is used, the view and buffer before the byte range. The result points into
// the model's own buffer, so it is valid only while the model lives unchanged.
AccessorView checkedAccessor(const tinygltf::Model& model, int index, int type,
                             std::initializer_list<int> componentTypes, const std::filesystem::path& path,
                             std::string_view what) {
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
    fail(path, fmt::format("{} refers to accessor {}, which does not exist", what, index));
  }
  const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
  if (accessor.type != type) {
    fail(path, fmt::format("{} accessor {} has element type {}, expected {}", what, index, accessor.type, type));
  }
  bool knownComponent = false;
  for (int c : componentTypes) {
    knownComponent = knownComponent || accessor.componentType == c;
  }
  if (!knownComponent) {
    fail(path, fmt::format("{} accessor {} has unsupported component type {}", what, index, accessor.componentType));
  }
  // A sparse accessor keeps replacement values in separate storage, which a plain strided read
  // would miss.
  if (accessor.sparse.isSparse) {
    fail(path, fmt::format("{} accessor {} is sparse, which is not supported", what, index));
  }
  // glTF permits an accessor without a buffer view; here it is refused, as there would be no bytes
  // to point at.
  if (accessor.bufferView < 0 || static_cast<size_t>(accessor.bufferView) >= model.bufferViews.size()) {
    fail(path, fmt::format("{} accessor {} has no valid buffer view", what, index));
  }
  const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
  if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) {
    fail(path, fmt::format("{} accessor {} refers to a missing buffer", what, index));
  }
  const std::vector<unsigned char>& buffer = model.buffers[static_cast<size_t>(view.buffer)].data;
  const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
  const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
  const uint64_t elementSize = static_cast<uint64_t>(componentSize) * static_cast<uint64_t>(components);
  // A stride of 0 means tightly packed: float VEC3 elements then lie 3 × 4 = 12 bytes apart.
  // Interleaved data gives its own, larger stride.
  const uint64_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
  if (stride < elementSize) {
    fail(path,
         fmt::format("{} accessor {} has a byte stride of {} for {}-byte elements", what, index, stride, elementSize));
  }
  // The second comparison catches a sum that wrapped round 64 bits and so came out smaller than
  // the offset.
  const uint64_t viewEnd = static_cast<uint64_t>(view.byteOffset) + view.byteLength;
  if (viewEnd > buffer.size() || viewEnd < view.byteOffset) {
    fail(path, fmt::format("buffer view {} ends at byte {}, past its buffer of {} bytes", accessor.bufferView, viewEnd,
                           buffer.size()));
  }
  const uint64_t count = accessor.count;
  if (count > 0) {
    // Bounds in 64 bits; a count of more than 2^32 elements is refused before it could overflow.
    if (count > std::numeric_limits<uint32_t>::max()) {
      fail(path, fmt::format("{} accessor {} claims {} elements", what, index, count));
    }
    // The last element needs only its own bytes, not a whole stride. Three 12-byte elements at
    // stride 32 and offset 0 end at 2 × 32 + 12 = 76, so a 76-byte view is accepted. The
    // subtraction is why a count of 0 skips this block.
    const uint64_t end = static_cast<uint64_t>(accessor.byteOffset) + (count - 1) * stride + elementSize;
    if (end > view.byteLength) {
      fail(path, fmt::format("{} accessor {} reads {} bytes, past its buffer view of {} bytes", what, index, end,
                             view.byteLength));
    }
  }
  return {buffer.data() + view.byteOffset + accessor.byteOffset, static_cast<size_t>(stride),
          static_cast<size_t>(count), accessor.componentType};
}

// Copies the bytes instead of casting the pointer, because an element's address need not be
// aligned for T. The caller keeps i below view.count; nothing is checked here.
template <typename T> T readElement(const AccessorView& view, size_t i) {
  T value;
  std::memcpy(&value, view.data + i * view.stride, sizeof(T));
  return value;
}

// Widens every accepted index type to 32 bits. The default case stands for unsigned int, which
// holds because the index accessor was limited to these three types when it was checked.
uint32_t readIndex(const AccessorView& view, size_t i) {
  switch (view.componentType) {
  case kUnsignedByte:
    return readElement<uint8_t>(view, i);
  case kUnsignedShort:
    return readElement<uint16_t>(view, i);
  default:
    return readElement<uint32_t>(view, i);
  }
}

// Appends one primitive to the merged lists. Vertices go in before the indices are checked, so a
// throw can leave out half extended; the caller must then discard it.
void appendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                     const std::filesystem::path& path, GltfMeshData& out) {
  // Mode -1 is tinygltf's unset value and counts as triangles, which is glTF's default. Strips and
  // fans are refused, since their indices cannot simply be appended to a triangle list.
  if (primitive.mode != -1 && primitive.mode != TINYGLTF_MODE_TRIANGLES) {
    fail(path, fmt::format("primitive mode {} is not a triangle list", primitive.mode));
  }
  auto attribute = [&](const char* name) {
    const auto it = primitive.attributes.find(name);
    if (it == primitive.attributes.end()) {
      throw std::out_of_range(fmt::format("{}: a primitive has no {} attribute", path.string(), name));
    }
    return it->second;
  };
  const AccessorView positions =
      checkedAccessor(model, attribute("POSITION"), TINYGLTF_TYPE_VEC3, {kFloat}, path, "POSITION");
  const AccessorView normals =
      checkedAccessor(model, attribute("NORMAL"), TINYGLTF_TYPE_VEC3, {kFloat}, path, "NORMAL");
  // The attributes are read in step with the same i, so a shorter one would be read past its end.
  if (normals.count != positions.count) {
    fail(path, fmt::format("NORMAL has {} elements but POSITION has {}", normals.count, positions.count));
  }
  AccessorView uvs;
  const auto uvIt = primitive.attributes.find("TEXCOORD_0");
  if (uvIt != primitive.attributes.end()) {
    uvs = checkedAccessor(model, uvIt->second, TINYGLTF_TYPE_VEC2, {kFloat}, path, "TEXCOORD_0");
    if (uvs.count != positions.count) {
      fail(path, fmt::format("TEXCOORD_0 has {} elements but POSITION has {}", uvs.count, positions.count));
    }
  }

  // Vertices already merged from earlier primitives; every index of this one is raised by it.
  const size_t base = out.vertices.size();
  // Keeps base plus any local index within 32 bits, so the casts below lose nothing.
  if (base + positions.count > std::numeric_limits<uint32_t>::max()) {
    fail(path, "too many vertices for 32-bit indices");
  }
  out.vertices.reserve(base + positions.count);
  for (size_t i = 0; i < positions.count; ++i) {
    Vertex v;
    v.position = readElement<glm::vec3>(positions, i);
    v.normal = readElement<glm::vec3>(normals, i);
    if (uvs.data != nullptr) {
      v.textureCoord = readElement<glm::vec2>(uvs, i);
    }
    out.vertices.push_back(v);
  }

  if (primitive.indices < 0) {
    // An unindexed triangle list draws its vertices in order.
    if (positions.count % 3 != 0) {
      fail(path, fmt::format("an unindexed primitive has {} vertices, not whole triangles", positions.count));
    }
    for (size_t i = 0; i < positions.count; ++i) {
      out.indices.push_back(static_cast<uint32_t>(base + i));
    }
    return;
  }
  const AccessorView indices = checkedAccessor(model, primitive.indices, TINYGLTF_TYPE_SCALAR,
                                               {kUnsignedByte, kUnsignedShort, kUnsignedInt}, path, "index");
  if (indices.count % 3 != 0) {
    fail(path, fmt::format("a primitive has {} indices, not whole triangles", indices.count));
  }
  out.indices.reserve(out.indices.size() + indices.count);
  for (size_t i = 0; i < indices.count; ++i) {
    const uint32_t index = readIndex(indices, i);
    // Tested before the shift: afterwards, a bad index could land on a vertex of another primitive
    // and go unnoticed.
    if (index >= positions.count) {
      fail(path, fmt::format("index {} at position {} is out of range for {} vertices", index, i, positions.count));
    }
    // With 100 vertices already merged, local index 2 becomes 102.
    out.indices.push_back(static_cast<uint32_t>(base + index));
  }
}

// Copies the picture of the first material only. With no material or no base-colour texture it
// returns early, leaving the pixels empty and the sizes at 0; a texture that is named but unusable
// throws.
void readBaseColour(const tinygltf::Model& model, const std::filesystem::path& path, GltfMeshData& out) {
  if (model.materials.empty()) {
    return;
  }
  const int textureIndex = model.materials.front().pbrMetallicRoughness.baseColorTexture.index;
  if (textureIndex < 0) {
    return;
  }
  if (static_cast<size_t>(textureIndex) >= model.textures.size()) {
    fail(path, fmt::format("the base colour refers to texture {}, which does not exist", textureIndex));
  }
  const int source = model.textures[static_cast<size_t>(textureIndex)].source;
  if (source < 0 || static_cast<size_t>(source) >= model.images.size()) {
    fail(path, fmt::format("texture {} has no image", textureIndex));
  }
  const tinygltf::Image& image = model.images[static_cast<size_t>(source)];
  // A 4 × 2 image with 4 channels must hold exactly 32 bytes. Negative sizes would turn huge in
  // the casts, but the tests below refuse them.
  const uint64_t expected =
      static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) * static_cast<uint64_t>(image.component);
  if (image.width <= 0 || image.height <= 0 || image.bits != 8 || image.image.size() != expected) {
    fail(path, fmt::format("the base colour image ({}x{}, {} channels, {} bits) could not be decoded", image.width,
                           image.height, image.component, image.bits));
  }
  out.textureWidth = image.width;
  out.textureHeight = image.height;
  out.textureChannels = image.component;
  out.texturePixels.assign(image.image.begin(), image.image.end());
}

} // namespace

GltfMeshData loadGltfMesh(const std::filesystem::path& path, std::string_view logTag) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string error;
  std::string warning;
  const bool loaded = loader.LoadBinaryFromFile(&model, &error, &warning, path.string());
  if (!warning.empty()) {
    // The tag is a format string known only at run time, so fmt::runtime is needed to pass it
    // without the compile-time check.
    spdlog::warn(fmt::runtime(logTag), warning);
  }
  // A file that cannot be read ends the game: the reason goes with the exception, to be reported once.
  if (!loaded) {
    throw std::runtime_error(fmt::format("Failed to load glTF: {}{}{}", path.string(), error.empty() ? "" : ": ",
                                         trimmedLoaderText(error)));
  }
  // Error text can accompany a load that succeeded; it is logged and the mesh is still used.
  if (!error.empty()) {
    spdlog::error(fmt::runtime(logTag), error);
  }
  if (model.meshes.empty()) {
    throw std::runtime_error(fmt::format("No mesh in glTF file {}", path.string()));
  }
  GltfMeshData out;
  // File order decides where each primitive's vertices and indices end up.
  for (const tinygltf::Mesh& mesh : model.meshes) {
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      appendPrimitive(model, primitive, path, out);
    }
  }
  readBaseColour(model, path, out);
  return out;
}

} // namespace orvo
