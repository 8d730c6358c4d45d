/*
 * Writes small glTF binary files into a scratch folder, loads them again and checks the merged
 * vertices, indices and texture, or the exception that a broken file must raise. The geometry
 * helpers make vertices whose values follow from their number, so an expected value can be worked
 * out by hand. While a test runs, the default spdlog logger writes into a string stream, and the
 * tests read the loader's messages from it. The last test goes one level up: it fills the folder
 * with one file per manifest model, makes it the working directory and constructs the model
 * classes there.
 */
#include "GlbFixture.h"
#include "ScratchPath.h"

#include "framework/AssetManifest.h"
#include "framework/GltfLoader.h"
#include "framework/Models.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <stb_image_write.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>

namespace orvo {
namespace {

using test::GlbFixture;

// Yields 3n floats. x counts up from x0, which tells meshes with different x0 apart: with x0 =
// 1000, vertex 8 lies at (1008, 1, -8).
std::vector<float> positionsOf(size_t n, float x0) {
  std::vector<float> p;
  for (size_t i = 0; i < n; ++i) {
    p.insert(p.end(), {x0 + static_cast<float>(i), static_cast<float>(i % 7), -static_cast<float>(i)});
  }
  return p;
}
std::vector<float> upNormals(size_t n) {
  std::vector<float> p;
  for (size_t i = 0; i < n; ++i) {
    p.insert(p.end(), {0.0f, 1.0f, 0.0f});
  }
  return p;
}
// A fan over n vertices.
std::vector<uint16_t> fan(size_t n) {
  // n vertices give n - 2 triangles that share vertex 0, so n = 4 gives 0,1,2, 0,2,3. The loop
  // tests i + 1 < n because n - 1 would wrap round for n = 0. The indices are 16 bits wide, so n
  // may not exceed 65536.
  std::vector<uint16_t> idx;
  for (size_t i = 1; i + 1 < n; ++i) {
    idx.insert(idx.end(), {0, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
  }
  return idx;
}

// Encodes red and green in the first row, blue and white in the second, with four channels and
// full alpha.
std::vector<uint8_t> twoByTwoPng() {
  const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  std::vector<uint8_t> out;
  // The final 8 is the distance between rows in bytes: 2 pixels of 4 channels.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // stb hands back the context pointer given below, here the address of out. Appending keeps
        // the result right even if the data comes in several pieces.
        auto* o = static_cast<std::vector<uint8_t>*>(context);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, 2, 2, 4, pixels, 8);
  return out;
}

// Adds one indexed mesh of n vertices with TEXCOORD_0 (u = vertex number / 100).
void addMesh(GlbFixture& glb, size_t n, float x0, bool texcoords = true) {
  std::vector<float> uv;
  for (size_t i = 0; i < n; ++i) {
    uv.insert(uv.end(), {static_cast<float>(i) / 100.0f, 0.5f});
  }
  const int p = glb.floats(positionsOf(n, x0), 3);
  const int nn = glb.floats(upNormals(n), 3);
  // Here -1 takes the place of an accessor number and leaves the attribute out of the mesh.
  const int t = texcoords ? glb.floats(uv, 2) : -1;
  const std::vector<uint16_t> idx = fan(n);
  // 5123 is glTF's code for unsigned 16-bit components and has to agree with the element type of
  // idx.
  const int i = glb.accessor(glb.view(idx), 5123, idx.size(), "SCALAR");
  glb.mesh(p, nn, t, i);
}

class GltfLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test::scratchPath("orvo-gltf-");
    std::filesystem::create_directories(dir);
    // Kept because the default logger belongs to the whole process, and later tests need the old
    // one back.
    previousLogger = spdlog::default_logger();
    // The sink holds a reference to log, not a copy, so it may not be used once the fixture is
    // gone.
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
  }
  void TearDown() override {
    // Must happen before the fixture's members are destroyed, or the default logger would go on
    // writing to a dead stream.
    spdlog::set_default_logger(previousLogger);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::ostringstream log;
  std::shared_ptr<spdlog::logger> previousLogger;
};

TEST_F(GltfLoaderTest, MergesMeshesAndOffsetsTheSecondMeshsIndices) {
  GlbFixture glb;
  addMesh(glb, 100, 0.0f);
  addMesh(glb, 50, 1000.0f);
  glb.write(dir / "two.glb");
  const GltfMeshData data = loadGltfMesh(dir / "two.glb", "[Test] {}");
  ASSERT_EQ(data.vertices.size(), 150u);
  // A fan has two triangles fewer than vertices: 98 for the mesh of 100 and 48 for the mesh of 50.
  ASSERT_EQ(data.indices.size(), (98u + 48u) * 3u);
  const size_t second = 98 * 3;
  // In the file the second mesh's indices start at 0, 1. After merging they start at 100, 101, as
  // 100 vertices stand before its own.
  EXPECT_EQ(data.indices[second], 100u);
  EXPECT_EQ(data.indices[second + 1], 101u);
  // Follows the index to its vertex: x = 1000 occurs as the start of the second mesh only, so
  // offset and vertex order agree.
  EXPECT_FLOAT_EQ(data.vertices[data.indices[second]].position.x, 1000.0f);
  EXPECT_FLOAT_EQ(data.vertices[42].textureCoord.x, 0.42f);
  EXPECT_TRUE(data.texturePixels.empty());
}

TEST_F(GltfLoaderTest, MissingTexcoordsAndMissingTextureLeaveZeros) {
  GlbFixture glb;
  addMesh(glb, 4, 0.0f, false);
  glb.material({}); // a material without a base-colour texture
  glb.write(dir / "plain.glb");
  const GltfMeshData data = loadGltfMesh(dir / "plain.glb", "[Test] {}");
  ASSERT_EQ(data.vertices.size(), 4u);
  for (const Vertex& v : data.vertices) {
    EXPECT_EQ(v.textureCoord, glm::vec2(0.0f));
  }
  // Zero width with an empty pixel buffer is the result for a file without a texture; no
  // substitute image is made at this level.
  EXPECT_EQ(data.textureWidth, 0);
  EXPECT_TRUE(data.texturePixels.empty());
}

TEST_F(GltfLoaderTest, ReadsInterleavedAttributesThroughTheirStride) {
  // One buffer view holding position, normal and texture coordinate per vertex, 32 bytes apart.
  struct Packed {
    float p[3], n[3], t[2];
  };
  std::vector<Packed> packed;
  for (int i = 0; i < 3; ++i) {
    const float f = static_cast<float>(i);
    packed.push_back({{f, f + 0.5f, -f}, {0.0f, 0.0f, 1.0f}, {f * 0.25f, 1.0f - f * 0.25f}});
  }
  GlbFixture glb;
  // The stride is 8 floats of 4 bytes. A loader that took the positions as tightly packed would
  // read the first vertex's normal as the second position.
  const int v = glb.view(packed, sizeof(Packed));
  const int p = glb.accessor(v, 5126, 3, "VEC3", 0);
  // Offsets count from the start of a vertex: the normal follows 3 floats (12 bytes), the texture
  // coordinate 6 floats (24 bytes).
  const int n = glb.accessor(v, 5126, 3, "VEC3", 12);
  const int t = glb.accessor(v, 5126, 3, "VEC2", 24);
  const std::vector<uint16_t> idx{2, 1, 0};
  glb.mesh(p, n, t, glb.accessor(glb.view(idx), 5123, 3, "SCALAR"));
  glb.write(dir / "strided.glb");
  const GltfMeshData data = loadGltfMesh(dir / "strided.glb", "[Test] {}");
  ASSERT_EQ(data.vertices.size(), 3u);
  // For i = 2 the loop above gives (2, 2.5, -2) and texture coordinate (0.5, 1 - 0.5). These
  // values are exact in binary, so plain equality works.
  EXPECT_EQ(data.vertices[2].position, glm::vec3(2.0f, 2.5f, -2.0f));
  EXPECT_EQ(data.vertices[2].normal, glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(data.vertices[2].textureCoord, glm::vec2(0.5f, 0.5f));
  // The file lists the triangle backwards, so indices merely counted up from 0 would fail here.
  EXPECT_EQ(data.indices, (std::vector<uint32_t>{2, 1, 0}));
}

TEST_F(GltfLoaderTest, ConvertsEightSixteenAndThirtyTwoBitIndices) {
  for (int componentType : {5121, 5123, 5125}) {
    SCOPED_TRACE(componentType);
    GlbFixture glb;
    const int p = glb.floats(positionsOf(4, 0.0f), 3);
    const int n = glb.floats(upNormals(4), 3);
    int view = 0;
    const std::vector<uint8_t> i8{0, 1, 2, 0, 2, 3};
    const std::vector<uint16_t> i16{0, 1, 2, 0, 2, 3};
    const std::vector<uint32_t> i32{0, 1, 2, 0, 2, 3};
    // Only the chosen branch runs, so the file holds a single index view whose element size
    // matches componentType.
    view = componentType == 5121 ? glb.view(i8) : componentType == 5123 ? glb.view(i16) : glb.view(i32);
    glb.mesh(p, n, -1, glb.accessor(view, componentType, 6, "SCALAR"));
    glb.write(dir / "indices.glb");
    // Whatever the width in the file, the result is 32-bit. Each round overwrites the same file
    // before loading it.
    EXPECT_EQ(loadGltfMesh(dir / "indices.glb", "[Test] {}").indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  }
}

TEST_F(GltfLoaderTest, DrawsAnUnindexedPrimitiveInVertexOrder) {
  GlbFixture glb;
  // The last -1 leaves out the index accessor. The order in which the two arguments are evaluated
  // is open in C++, but each call returns its own accessor number, so it does not matter.
  glb.mesh(glb.floats(positionsOf(6, 0.0f), 3), glb.floats(upNormals(6), 3), -1, -1);
  glb.write(dir / "unindexed.glb");
  EXPECT_EQ(loadGltfMesh(dir / "unindexed.glb", "[Test] {}").indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(GltfLoaderTest, RejectsMalformedFilesNamingFileAndProblem) {
  // build fills a fresh fixture with a single defect; problem is a piece of text that the
  // exception's message must contain.
  struct Case {
    const char* name;
    std::function<void(GlbFixture&)> build;
    const char* problem;
  };
  // The lambdas below capture this by reference, which holds because they run before the test
  // returns.
  const std::vector<uint16_t> good{0, 1, 2};
  const std::vector<Case> cases{
      {"index out of range",
       [](GlbFixture& g) {
         // With 3 vertices the highest valid index is 2, so 3 is the first one out of range.
         const std::vector<uint16_t> idx{0, 1, 3};
         const int p = g.floats(positionsOf(3, 0), 3);
         const int n = g.floats(upNormals(3), 3);
         g.mesh(p, n, -1, g.accessor(g.view(idx), 5123, 3, "SCALAR"));
       },
       "index 3 at position 2 is out of range for 3 vertices"},
      {"accessor reads past its view",
       [&](GlbFixture& g) {
         // The view holds 3 x 12 = 36 bytes, while the accessor claims 4 elements, 48 bytes.
         const int p = g.accessor(g.view(positionsOf(3, 0)), 5126, 4, "VEC3");
         // Four normals match the four claimed positions, so the counts agree and the overrun is
         // the only defect.
         const int n = g.floats(upNormals(4), 3);
         g.mesh(p, n, -1, g.accessor(g.view(good), 5123, 3, "SCALAR"));
       },
       "POSITION accessor 0 reads 48 bytes, past its buffer view of 36 bytes"},
      {"stride shorter than an element",
       [&](GlbFixture& g) {
         const int p = g.accessor(g.view(positionsOf(3, 0), 8), 5126, 3, "VEC3");
         const int n = g.floats(upNormals(3), 3);
         g.mesh(p, n, -1, g.accessor(g.view(good), 5123, 3, "SCALAR"));
       },
       "byte stride of 8 for 12-byte elements"},
      {"position of the wrong element type",
       [&](GlbFixture& g) {
         // Three VEC2 elements need 24 bytes and fit into the 36 of the view, which leaves the
         // element type as the only thing to object to.
         const int p = g.accessor(g.view(positionsOf(3, 0)), 5126, 3, "VEC2");
         const int n = g.floats(upNormals(3), 3);
         g.mesh(p, n, -1, g.accessor(g.view(good), 5123, 3, "SCALAR"));
       },
       "POSITION accessor 0 has element type"},
      {"normals that are not floats",
       [&](GlbFixture& g) {
         // Nine shorts are exactly three VEC3 elements, so size and count are right. The message
         // speaks of accessor 1 because the positions were added first.
         const std::vector<int16_t> shorts(9, 0);
         const int p = g.floats(positionsOf(3, 0), 3);
         const int n = g.accessor(g.view(shorts), 5122, 3, "VEC3");
         g.mesh(p, n, -1, g.accessor(g.view(good), 5123, 3, "SCALAR"));
       },
       "NORMAL accessor 1 has unsupported component type 5122"},
      {"fewer normals than positions",
       [&](GlbFixture& g) {
         const int p = g.floats(positionsOf(3, 0), 3);
         const int n = g.floats(upNormals(2), 3);
         g.mesh(p, n, -1, g.accessor(g.view(good), 5123, 3, "SCALAR"));
       },
       "NORMAL has 2 elements but POSITION has 3"},
      {"float indices",
       [&](GlbFixture& g) {
         // Positions and normals take accessors 0 and 1, hence the 2 in the expected message.
         const std::vector<float> idx{0, 1, 2};
         const int p = g.floats(positionsOf(3, 0), 3);
         const int n = g.floats(upNormals(3), 3);
         g.mesh(p, n, -1, g.accessor(g.view(idx), 5126, 3, "SCALAR"));
       },
       "index accessor 2 has unsupported component type 5126"},
      {"indices that do not make whole triangles",
       [&](GlbFixture& g) {
         const std::vector<uint16_t> idx{0, 1};
         // The accessors are created inside the argument list, in no fixed order; the expected
         // message therefore names no accessor number.
         g.mesh(g.floats(positionsOf(3, 0), 3), g.floats(upNormals(3), 3), -1,
                g.accessor(g.view(idx), 5123, 2, "SCALAR"));
       },
       "a primitive has 2 indices, not whole triangles"},
      {"accessor without a buffer view",
       [&](GlbFixture& g) {
         const int p = g.floats(positionsOf(3, 0), 3);
         // Removed after the accessor was added, so its number, type and count stay as they were.
         g.json["accessors"][0].erase("bufferView");
         const int n = g.floats(upNormals(3), 3);
         g.mesh(p, n, -1, g.accessor(g.view(good), 5123, 3, "SCALAR"));
       },
       "POSITION accessor 0 has no valid buffer view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlbFixture glb;
    c.build(glb);
    const std::filesystem::path file = dir / "bad.glb";
    glb.write(file);
    try {
      loadGltfMesh(file, "[Test] {}");
      // Reached only if loading succeeds. An exception of another type is not caught below and
      // fails the test too.
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
    }
  }
}

TEST_F(GltfLoaderTest, MissingAttributeAndUnreadableFilesRaiseTheirErrors) {
  GlbFixture noNormal;
  const std::vector<uint16_t> idx{0, 1, 2};
  const int position = noNormal.floats(positionsOf(3, 0), 3);
  const int indices = noNormal.accessor(noNormal.view(idx), 5123, 3, "SCALAR");
  // The mesh is written as JSON directly so that its attributes hold POSITION and nothing else.
  noNormal.json["meshes"].push_back(
      {{"primitives", {{{"attributes", {{"POSITION", position}}}, {"indices", indices}}}}});
  noNormal.write(dir / "nonormal.glb");
  // std::out_of_range is a logic_error, so a handler for std::runtime_error, which the other
  // failures here raise, does not catch it.
  EXPECT_THROW(loadGltfMesh(dir / "nonormal.glb", "[Test] {}"), std::out_of_range);

  // A file cut short in its binary chunk: the loader reports it and the model fails cleanly.
  GlbFixture whole;
  addMesh(whole, 10, 0.0f);
  std::vector<uint8_t> bytes = whole.bytes();
  // Cuts from the end only, so the header and the JSON before the binary data stay whole.
  bytes.resize(bytes.size() - 40);
  const std::filesystem::path truncated = dir / "truncated.glb";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // loader opens the file.
  std::ofstream(truncated, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file cut short, or none at all: the exception carries the file and the loader's reason, and
  // nothing is logged before it (the game reports it once, where it stops).
  const std::pair<std::filesystem::path, std::string_view> unreadable[] = {{truncated, "truncated"},
                                                                           {dir / "absent.glb", "absent.glb"}};
  for (const auto& [file, reason] : unreadable) {
    log.str("");
    try {
      loadGltfMesh(file, "[Unreadable] {}");
      ADD_FAILURE() << "no exception for " << file;
    } catch (const std::runtime_error& error) {
      const std::string what = error.what();
      EXPECT_TRUE(what.starts_with("Failed to load glTF: " + file.string() + ": ")) << what;
      // Being longer than the prefix means that some reason follows it.
      EXPECT_GT(what.size(), ("Failed to load glTF: " + file.string() + ": ").size()) << "no reason given";
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
    EXPECT_EQ(log.str().find("[Unreadable] "), std::string::npos) << log.str();
  }

  GlbFixture empty;
  const std::vector<float> padding{0.0f};
  // Puts some binary data in the file although no accessor or mesh refers to it.
  empty.view(padding);
  empty.json.erase("meshes");
  empty.json.erase("accessors");
  empty.write(dir / "empty.glb");
  EXPECT_THROW(
      {
        try {
          loadGltfMesh(dir / "empty.glb", "[Test] {}");
        } catch (const std::runtime_error& error) {
          // The right-hand side is a std::string, so the texts are compared and not the pointers.
          EXPECT_EQ(error.what(), "No mesh in glTF file " + (dir / "empty.glb").string()) << log.str();
          // Thrown again so that the surrounding EXPECT_THROW still sees the exception and checks
          // its type.
          throw;
        }
      },
      std::runtime_error);
}

// The twelve model classes of the race.
std::vector<std::function<std::unique_ptr<Model>()>> modelClasses() {
  // Factories, not finished objects: no model may be constructed before the test has written the
  // files and changed the working directory.
  return {[] { return std::make_unique<Car>(); },         [] { return std::make_unique<FrontLeft>(); },
          [] { return std::make_unique<FrontRight>(); },  [] { return std::make_unique<RearLeft>(); },
          [] { return std::make_unique<RearRight>(); },   [] { return std::make_unique<Track>(); },
          [] { return std::make_unique<Terrain>(); },     [] { return std::make_unique<FirstBoard>(); },
          [] { return std::make_unique<SecondBoard>(); }, [] { return std::make_unique<Barrier>(); },
          [] { return std::make_unique<Cockpit>(); },     [] { return std::make_unique<SteeringWheel>(); }};
}

TEST_F(GltfLoaderTest, ModelClassesReadTheFilesTheManifestNamesForThem) {
  // Every model file of the manifest holds a mesh of its own size, so a class that read another
  // class's file would show.
  std::map<std::string_view, size_t> vertexCounts; // by path
  for (const AssetFile& file : kAssetFiles) {
    if (!file.path.ends_with(".glb"))
      continue;
    // The first file gets 3 vertices, the next 4 and so on, since the map grows by one per file.
    // Starting at 3 gives even the smallest mesh a triangle.
    const size_t vertices = 3 + vertexCounts.size();
    GlbFixture glb;
    addMesh(glb, vertices, 0.0f);
    glb.material(twoByTwoPng());
    glb.write(dir / file.path);
    vertexCounts[file.path] = vertices;
  }
  const auto classes = modelClasses();
  EXPECT_EQ(classes.size(), vertexCounts.size()) << "every model file has its class";

  const std::filesystem::path previous = std::filesystem::current_path();
  // The models look up their files relative to the working directory, so this sends them to the
  // files written above.
  std::filesystem::current_path(dir);
  for (const auto& make : classes) {
    log.str("");
    const std::unique_ptr<Model> model = make();
    SCOPED_TRACE(model->getName());
    // Links class and manifest through the name: the model's getName() must equal the key of an
    // entry, whose path then gives the expected vertex count.
    const auto file = std::ranges::find(kAssetFiles, std::string_view(model->getName()), &AssetFile::key);
    if (file == kAssetFiles.end()) {
      ADD_FAILURE() << "the manifest has no file under the model's geometry name";
      continue;
    }
    const size_t vertices = vertexCounts.at(file->path);
    EXPECT_EQ(model->getVertices().size(), vertices);
    EXPECT_FALSE(model->getTextureName().empty());
    EXPECT_EQ(model->getTextureWidth(), 2);
    EXPECT_EQ(model->getTextureChannels(), 4);
    EXPECT_EQ(model->getTexturePixels().size(), 16u);
    // Four bytes of the first pixel are skipped, then red; index 5 is the green channel of the
    // second pixel.
    EXPECT_EQ(model->getTexturePixels()[4 + 1], 255); // the second pixel is green
    EXPECT_NE(log.str().find("Loaded texture: 2x2"), std::string::npos) << log.str();
    // Each triangle of the fan has three indices: 3 vertices give 3 indices, 5 vertices give 9.
    EXPECT_NE(log.str().find(fmt::format(" with {} vertices and {} indices", vertices, 3 * (vertices - 2))),
              std::string::npos)
        << log.str();
  }
  // Without a base-colour texture the model is drawn plain white: one white pixel under its own
  // texture name, so the texture store and the objects find it as any other.
  GlbFixture plain;
  addMesh(plain, 3, 0.0f);
  // Replaces the textured Cockpit file from the loop above; addMesh alone adds no material.
  plain.write(dir / assetPath("Cockpit"));
  log.str("");
  const Cockpit cockpit;
  EXPECT_EQ(cockpit.getTextureWidth(), 1);
  EXPECT_EQ(cockpit.getTextureHeight(), 1);
  EXPECT_EQ(cockpit.getTextureChannels(), 4);
  EXPECT_EQ(cockpit.getTexturePixels(), (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_FALSE(cockpit.getTextureName().empty());
  EXPECT_EQ(log.str().find("Loaded texture"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("no base-colour texture: drawn plain white"), std::string::npos) << log.str();
  // The working directory belongs to the whole process, and TearDown deletes the folder it points
  // to, so it is set back first.
  std::filesystem::current_path(previous);
}

} // namespace
} // namespace orvo
