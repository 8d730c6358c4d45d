/*
 * Checks the cube's vertices and indices, the byte sizes planned for a geometry upload, and two
 * ways of reading a picture: one ends the process on a bad file, the other returns the problem as
 * a value. The picture tests write their own files into a scratch folder that is made before each
 * test and removed after it.
 */
#include "framework/Cube.h"
#include "framework/Geometry.h"
#include "framework/TextureFile.h"

#include "ScratchPath.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

namespace orvo {
namespace {

TEST(Cube, CornersScaleWithTheEdgeLength) {
  // With no edge given the cube is one unit wide, so its corners lie at 0.5; an edge of 2 puts
  // them at 1.
  for (const auto& [edge, half] :
       {std::pair{std::optional<float>{}, 0.5f}, std::pair{std::optional<float>{2.0f}, 1.0f}}) {
    const Cube cube(edge);
    EXPECT_EQ(cube.getName(), "cube");
    ASSERT_EQ(cube.getVertices().size(), 24u);
    for (const Vertex& v : cube.getVertices()) {
      // Taking absolute values folds all eight corners onto one, so a single comparison covers
      // every vertex.
      EXPECT_EQ(glm::abs(v.position), glm::vec3(half));
    }
  }
}

TEST(Cube, FacesFollowTheTableAndFaceOutwards) {
  const Cube cube(2.0f);
  const auto& v = cube.getVertices();
  const auto& idx = cube.getIndices();
  ASSERT_EQ(idx.size(), 36u);
  // Back face first: (-1,-1,-1 -> 1,0), (-1,1,-1 -> 1,1), (1,1,-1 -> 0,1), (1,-1,-1 -> 0,0).
  EXPECT_EQ(v[0].position, glm::vec3(-1, -1, -1));
  EXPECT_EQ(v[0].textureCoord, glm::vec2(1, 0));
  EXPECT_EQ(v[2].position, glm::vec3(1, 1, -1));
  EXPECT_EQ(v[2].textureCoord, glm::vec2(0, 1));
  // Top face last: (-1,1,1 -> 0,0) ... (-1,1,-1 -> 0,1).
  EXPECT_EQ(v[20].position, glm::vec3(-1, 1, 1));
  EXPECT_EQ(v[23].textureCoord, glm::vec2(0, 1));
  const glm::vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  for (uint32_t f = 0; f < 6; ++f) {
    // Each face owns four vertices and splits into two triangles along one diagonal: face 1 gives
    // 4, 5, 6 and 6, 7, 4.
    const uint32_t expected[6] = {4 * f, 4 * f + 1, 4 * f + 2, 4 * f + 2, 4 * f + 3, 4 * f};
    for (uint32_t k = 0; k < 6; ++k) {
      EXPECT_EQ(idx[6 * f + k], expected[k]);
    }
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(v[4 * f + k].normal, normals[f]);
      EXPECT_FLOAT_EQ(glm::dot(v[4 * f + k].position, normals[f]), 1.0f); // on the face's own side
    }
    for (uint32_t t = 0; t < 2; ++t) {
      const glm::vec3 a = v[idx[6 * f + 3 * t]].position;
      const glm::vec3 b = v[idx[6 * f + 3 * t + 1]].position;
      const glm::vec3 c = v[idx[6 * f + 3 * t + 2]].position;
      // The cross product points outwards only if the corners run counter-clockwise seen from
      // outside.
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), normals[f]), 0.0f) << "face " << f;
    }
  }
}

TEST(GeometryBufferSizes, VerticesThenIndicesInOneStagingBuffer) {
  // Three vertices of 32 bytes make 96, three indices of 4 bytes make 12, and the staging buffer
  // holds both: 108.
  const GeometryBufferSizes sizes = geometryBufferSizes(3, 3);
  EXPECT_EQ(sizes.vertexBytes, 96u);
  EXPECT_EQ(sizes.indexBytes, 12u);
  EXPECT_EQ(sizes.stagingBytes, 108u);
}

class TextureFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = test::scratchPath("orvo-texture-file-");
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(TextureFileTest, ReadsPixelsWithTheRequestedOrOwnChannelCount) {
  const uint8_t rgb[2 * 3 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  const std::filesystem::path file = dir / "small picture.png";
  // The last argument is the row stride in bytes: 3 pixels of 3 channels.
  ASSERT_TRUE(stbi_write_png(file.string().c_str(), 3, 2, 3, rgb, 9));
  // A request for 0 channels keeps the file's own count.
  const TextureFile own = loadTextureFile(file, 0);
  EXPECT_EQ(own.width, 3);
  EXPECT_EQ(own.height, 2);
  EXPECT_EQ(own.channels, 3);
  EXPECT_EQ(own.name, "small picture");
  EXPECT_EQ(own.pixels.get()[3 * 3 + 2], 30); // first pixel of the second row, blue
  const TextureFile rgba = loadTextureFile(file, 4);
  EXPECT_EQ(rgba.channels, 4);
  // With four channels a row takes 12 bytes, so the same blue value moves from byte 11 to byte 14.
  // The file has no alpha, which is filled in as opaque.
  EXPECT_EQ(rgba.pixels.get()[3 * 4 + 2], 30);
  EXPECT_EQ(rgba.pixels.get()[3 * 4 + 3], 255);
}

// A death test matches its pattern against stderr, so the log has to go there. It is called inside
// the dying statement, which runs in a child process, so registering the same logger name twice
// does not clash.
void logToStderr() {
  spdlog::set_default_logger(spdlog::stderr_color_mt("texture-file-test"));
}

TEST_F(TextureFileTest, MissingOrUndecodableFilesAreFatalWithTheirMessages) {
  const std::filesystem::path missing = dir / "missing.png";
  EXPECT_DEATH(
      {
        logToStderr();
        loadTextureFile(missing, 4);
      },
      "The specified file .*" + missing.string() + ".* does not exist\\.");
  const std::filesystem::path garbage = dir / "garbage.png";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // file is loaded.
  std::ofstream(garbage) << "not a picture";
  EXPECT_DEATH(
      {
        logToStderr();
        loadTextureFile(garbage, 4);
      },
      "Failed to load texture file: .*" + garbage.string());
}

TEST_F(TextureFileTest, ReadingReportsAMissingOrUndecodableFileWithoutStopping) {
  EXPECT_EQ(readTextureFile(dir / "missing.png", 4).error(), TextureFileProblem::Missing);
  const std::filesystem::path truncated = dir / "truncated.png";
  const uint8_t grey[4 * 4] = {};
  ASSERT_TRUE(stbi_write_png(truncated.string().c_str(), 4, 4, 1, grey, 4));
  // Half the file still starts like a PNG but lacks its end, so the failure comes from decoding,
  // not from a missing file or an unknown format.
  std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
  for (const int channels : {0, 4})
    EXPECT_EQ(readTextureFile(truncated, channels).error(), TextureFileProblem::Undecodable) << channels;
}

} // namespace
} // namespace orvo
