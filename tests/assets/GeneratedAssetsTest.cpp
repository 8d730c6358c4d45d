// The files the asset generator wrote into the build folder, read the way the game reads them
// (tests run with the build folder as working directory).
#include "framework/AssetManifest.h"
#include "framework/Models.h"
#include "game/car/Wheel.h"
#include "game/level/Circuit.h"
#include "game/level/LevelData.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <ranges>

namespace orvo {
namespace {

namespace fs = std::filesystem;
using level::Circuit;
constexpr float kPi = std::numbers::pi_v<float>;

bool isModel(const AssetFile& file) {
  return file.path.ends_with(".glb");
}

// The box starts inside out, so the first vertex replaces both corners. A geometry without
// vertices keeps the inverted box.
struct Bounds {
  glm::vec3 lo{1e30f};
  glm::vec3 hi{-1e30f};
  glm::vec3 centre() const { return (lo + hi) * 0.5f; }
};
Bounds boundsOf(const Geometry& g) {
  Bounds b;
  for (const Vertex& v : g.getVertices()) {
    b.lo = glm::min(b.lo, v.position);
    b.hi = glm::max(b.hi, v.position);
  }
  return b;
}

TEST(GeneratedAssets, EveryFileTheGameReadsIsThere) {
  std::vector<fs::path> paths{"assets/fonts/GeistMono-Regular.ttf"};
  for (const AssetFile& file : kAssetFiles) {
    paths.emplace_back(file.path);
  }
  for (const fs::path& p : paths) {
    // This has to stop the test on a missing file, because the size query below would throw for
    // it.
    ASSERT_TRUE(fs::is_regular_file(p)) << p;
    EXPECT_GT(fs::file_size(p), 100u) << p;
  }
}

TEST(GeneratedAssets, ModelsAreBinaryGltfWithSixteenBitIndicesAndOneEmbeddedTexture) {
  for (const AssetFile& file : kAssetFiles | std::views::filter(isModel)) {
    SCOPED_TRACE(file.path);
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, std::string(file.path))) << error;
    ASSERT_FALSE(model.meshes.empty());
    for (const auto& mesh : model.meshes) {
      for (const auto& primitive : mesh.primitives) {
        for (const char* attribute : {"POSITION", "NORMAL", "TEXCOORD_0"}) {
          EXPECT_TRUE(primitive.attributes.contains(attribute)) << attribute;
        }
        // The loader leaves the index at -1 when a primitive has no indices, and the next line
        // uses it as a subscript.
        ASSERT_GE(primitive.indices, 0);
        EXPECT_EQ(model.accessors[static_cast<size_t>(primitive.indices)].componentType,
                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
      }
    }
    ASSERT_EQ(model.materials.size(), 1u);
    const int texture = model.materials[0].pbrMetallicRoughness.baseColorTexture.index;
    ASSERT_GE(texture, 0);
    // The material names a texture, and the texture names the image it takes its pixels from, so
    // two lookups are needed.
    const tinygltf::Image& image =
        model.images[static_cast<size_t>(model.textures[static_cast<size_t>(texture)].source)];
    EXPECT_EQ(image.mimeType, "image/png");
    EXPECT_GT(image.width, 0);
  }
}

// The race's models, loaded once through their own classes.
struct RaceModels {
  std::map<std::string, std::shared_ptr<Model>> byName;
  RaceModels() {
    const std::vector<std::function<std::shared_ptr<Model>()>> makers{
        [] { return std::make_shared<Car>(); },         [] { return std::make_shared<FrontLeft>(); },
        [] { return std::make_shared<FrontRight>(); },  [] { return std::make_shared<RearLeft>(); },
        [] { return std::make_shared<RearRight>(); },   [] { return std::make_shared<Track>(); },
        [] { return std::make_shared<Terrain>(); },     [] { return std::make_shared<FirstBoard>(); },
        [] { return std::make_shared<SecondBoard>(); }, [] { return std::make_shared<Barrier>(); },
        [] { return std::make_shared<Cockpit>(); },     [] { return std::make_shared<SteeringWheel>(); }};
    for (const auto& make : makers) {
      std::shared_ptr<Model> m = make();
      // The key is the name the model gives itself, not its class name: the steering wheel is
      // found as "Steering Wheel". Two models with one name would leave a single entry.
      byName[m->getName()] = m;
    }
  }
  // An unknown name throws here instead of adding an empty entry, which the map's own subscript
  // would do.
  const Model& operator[](const std::string& name) const { return *byName.at(name); }
};
const RaceModels& models() {
  // Built on the first call and then shared by all the tests of this process, so each model is
  // read once.
  static const RaceModels instance;
  return instance;
}

// The entry count must equal the number of .glb files in the manifest, so a model file without a
// maker above, or two models sharing a name, fails before any vertex is looked at.
TEST(GeneratedAssets, ModelsLoadWithTexturesAndTextureCoordinatesInsideTheirPicture) {
  // The texture array samples with clamp-to-edge, so coordinates outside 0..1 would smear.
  ASSERT_EQ(models().byName.size(), static_cast<size_t>(std::ranges::count_if(kAssetFiles, isModel)));
  for (const auto& [name, model] : models().byName) {
    SCOPED_TRACE(name);
    EXPECT_GT(model->getVertices().size(), 0u);
    EXPECT_EQ(model->getIndices().size() % 3, 0u);
    EXPECT_EQ(model->getTextureChannels(), 4);
    EXPECT_GT(model->getTextureWidth(), 0);
    for (const Vertex& v : model->getVertices()) {
      ASSERT_TRUE(v.textureCoord.x >= 0.0f && v.textureCoord.x <= 1.0f && v.textureCoord.y >= 0.0f &&
                  v.textureCoord.y <= 1.0f);
      // Lighting needs unit normals; a thousandth of slack allows for rounding in the stored
      // floats.
      ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
  }
}

// Compares the parts' bounding boxes with the mount points and the surface height used by the
// game's code, so moving a part in the model or a constant in the code fails here unless both
// change together.
TEST(GeneratedAssets, CarPartsSitWhereTheCarExpectsThem) {
  const struct {
    const char* name;
    glm::vec3 mount;
  } wheels[] = {{"FrontLeft", kFrontLeftMountPoint},
                {"FrontRight", kFrontRightMountPoint},
                {"RearLeft", kRearLeftMountPoint},
                {"RearRight", kRearRightMountPoint}};
  for (const auto& wheel : wheels) {
    SCOPED_TRACE(wheel.name);
    const Bounds b = boundsOf(models()[wheel.name]);
    // The box centre stands for the hub, so a wheel that is round but modelled off its mount by
    // more than 5 mm fails, as it would wobble when turned.
    EXPECT_LT(glm::distance(b.centre(), wheel.mount), 0.005f) << "the wheel turns about its hub";
    EXPECT_NEAR(b.lo.y, level::kTrackSurfaceY, 0.01f) << "the tyre stands on the driving surface";
  }
  const Bounds car = boundsOf(models()["Car"]);
  EXPECT_LT(car.lo.z, -2.5f) << "the nose points to -Z";
  // The car must reach further ahead of the origin than behind it: with the nose at -2.8 the tail
  // has to stay below 2.8.
  EXPECT_LT(car.hi.z, -car.lo.z);
  EXPECT_GT(car.lo.y, level::kTrackSurfaceY) << "the floor clears the track";
  EXPECT_LT(car.hi.y, 1.0f);

  const Bounds wheel = boundsOf(models()["Steering Wheel"]);
  EXPECT_NEAR((wheel.lo.x + wheel.hi.x) * 0.5f, 0.0f, 1e-3f);
  // The rim (without the column behind it) is centred on the turning axis y = 0.075.
  float rimLo = 1e9f, rimHi = -1e9f;
  for (const Vertex& v : models()["Steering Wheel"].getVertices()) {
    // Vertices at -0.5 or further ahead are taken as the column and left out, as they would pull
    // the measured middle away from the rim's.
    if (v.position.z > -0.5f) {
      rimLo = std::min(rimLo, v.position.y);
      rimHi = std::max(rimHi, v.position.y);
    }
  }
  EXPECT_NEAR((rimLo + rimHi) * 0.5f, 0.075f, 1e-3f);
  EXPECT_LT(wheel.hi.z, -0.2f) << "in front of the driver's eye";
  EXPECT_GT(wheel.lo.z, -1.0f);
  // From the eye the wheel is not hidden by the cockpit's dash: nothing of the cockpit lies between.
  const Bounds cockpit = boundsOf(models()["Cockpit"]);
  EXPECT_LT(cockpit.hi.y, 0.3f);
}

TEST(GeneratedAssets, BarrierIsAClosedWallAtMostThirtyMetresLong) {
  const Model& barrier = models()["Barrier"];
  const Bounds b = boundsOf(barrier);
  EXPECT_LE(b.hi.z - b.lo.z, 30.0f);
  EXPECT_LT(b.hi.x - b.lo.x, 2.0f);
  // Closed: after merging equal positions every edge belongs to exactly two triangles.
  auto key = [](glm::vec3 p) {
    return std::tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
  };
  std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
  const auto& v = barrier.getVertices();
  const auto& idx = barrier.getIndices();
  for (size_t t = 0; t < idx.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      auto a = key(v[idx[t + static_cast<size_t>(e)]].position);
      // The remainder closes the triangle: the third edge runs from corner 2 back to corner 0.
      auto c = key(v[idx[t + static_cast<size_t>((e + 1) % 3)]].position);
      // Neighbouring triangles run along a shared edge in opposite directions. Sorting the two
      // ends gives both the same key, so they are counted together.
      edges[std::minmax(a, c)]++;
    }
  }
  for (const auto& [edge, count] : edges) {
    // A count of 1 is the rim of a hole; 3 or more means that extra faces meet at the edge.
    EXPECT_EQ(count, 2);
  }
}

// Adds up the signed tetrahedra that each triangle spans with the origin. Parts outside the body
// cancel between near and far faces, so for a closed mesh the sum does not depend on where the
// origin lies. An open mesh gives no meaningful volume.
float signedVolume(const Geometry& g) {
  float volume = 0.0f;
  const auto& v = g.getVertices();
  const auto& idx = g.getIndices();
  for (size_t t = 0; t < idx.size(); t += 3) {
    volume += glm::dot(v[idx[t]].position, glm::cross(v[idx[t + 1]].position, v[idx[t + 2]].position)) / 6.0f;
  }
  return volume;
}

TEST(GeneratedAssets, ClosedModelsWindTheirFacesOutwards) {
  // Counter-clockwise faces seen from outside give a positive enclosed volume; a wall or tyre wound
  // the other way would be culled from the outside.
  for (const char* name : {"Barrier", "FrontLeft", "FrontRight", "RearLeft", "RearRight", "100m Board", "50m Board"}) {
    const Model& model = models()[name];
    const Bounds b = boundsOf(model);
    const glm::vec3 size = b.hi - b.lo;
    // Asks for a fifth of the bounding box, not just a positive sum, so a model with many of its
    // faces turned round fails too. A box of 2 by 1 by 0.5 m must enclose more than 0.2 cubic
    // metres.
    EXPECT_GT(signedVolume(model), 0.2f * size.x * size.y * size.z) << name;
  }
}

// Checks the wall's height once on the model, then places every vertex with each row of the
// barrier table and measures it against the circuit, since a long straight wall can cut into a
// bend even when its middle stands clear.
TEST(GeneratedAssets, BarriersStandOffTheDrivingSurfaceAndInTheGround) {
  const Circuit& circuit = Circuit::race();
  const Model& barrier = models()["Barrier"];
  const Bounds b = boundsOf(barrier);
  EXPECT_LT(b.lo.y, level::kGroundLevel) << "the wall's foot is buried";
  EXPECT_GT(b.hi.y, level::kTrackSurfaceY + 0.8f) << "tall enough to stop a car";
  for (size_t i = 0; i < level::kBarrierTable.size(); ++i) {
    const level::BarrierPlacement& row = level::kBarrierTable[i];
    const float c = std::cos(row.angle), s = std::sin(row.angle);
    for (const Vertex& v : barrier.getVertices()) {
      // Rotation about +Y, then the row's position.
      const glm::vec2 p(row.x + c * v.position.x + s * v.position.z, row.z - s * v.position.x + c * v.position.z);
      const level::NearestPoint n = circuit.nearest(p);
      // The distance counts from the centreline, so the half width is added first: with 6 m on
      // each side, a vertex must lie more than 6.5 m away.
      ASSERT_GT(n.distance, n.point.halfWidth + 0.5f) << "barrier " << i << " reaches the track";
    }
  }
}

TEST(GeneratedAssets, TrackModelIsTheFlatDrivingSurfaceOfTheCircuit) {
  const Circuit& circuit = Circuit::race();
  const Model& track = models()["Track"];
  for (const Vertex& v : track.getVertices()) {
    // Exact equality is meant: the surface is flat at the constant's own value, with no slack for
    // rounding.
    ASSERT_EQ(v.position.y, level::kTrackSurfaceY);
    const level::NearestPoint n = circuit.nearest({v.position.x, v.position.z});
    ASSERT_LT(n.distance, n.point.halfWidth + 0.01f);
    ASSERT_GT(v.normal.y, 0.99f);
  }
  float area = 0.0f;
  const auto& v = track.getVertices();
  const auto& idx = track.getIndices();
  for (size_t t = 0; t < idx.size(); t += 3) {
    // The cross product of two sides points up for a correctly wound triangle, and its length is
    // twice the triangle's area, so one value serves both checks below.
    const glm::vec3 n =
        glm::cross(v[idx[t + 1]].position - v[idx[t]].position, v[idx[t + 2]].position - v[idx[t]].position);
    EXPECT_GT(n.y, 0.0f) << "faces up";
    area += 0.5f * glm::length(n);
  }
  // The area must match a ribbon 12 m wide along the whole lap, within 1 %. For a 1000 m lap that
  // is 12000 square metres, give or take 120. Gaps or overlapping triangles shift the sum even
  // where every vertex passes the checks above.
  EXPECT_NEAR(area, circuit.length() * 12.0f, circuit.length() * 12.0f * 0.01f);
}

TEST(GeneratedAssets, GroundLiesJustBelowTheTrackAllAround) {
  const Model& terrain = models()["Terrain"];
  const Bounds b = boundsOf(terrain);
  // The small slack covers float rounding of vertices that lie exactly at ground level.
  EXPECT_GE(b.lo.y, level::kGroundLevel - 1e-4f);
  EXPECT_LT(b.hi.y, level::kTrackSurfaceY);
  EXPECT_GT(b.hi.y, level::kTrackSurfaceY - 0.05f) << "the verge meets the track edge";
  for (const auto& row : level::kBarrierTable) {
    // Each barrier needs at least 300 m of ground on all four sides, so the edge of the ground
    // stays far from the circuit.
    EXPECT_TRUE(row.x > b.lo.x + 300.0f && row.x < b.hi.x - 300.0f && row.z > b.lo.z + 300.0f &&
                row.z < b.hi.z - 300.0f);
  }
}

TEST(GeneratedAssets, NoGroundLiesBeneathTheDrivingSurface) {
  // Ground under the asphalt would fight it for depth in the distance; the verges cover the gap.
  const Circuit& circuit = Circuit::race();
  std::vector<glm::vec2> probes;
  for (const level::CentrelinePoint& p : circuit.sample(4.0f, 2.0f)) {
    // Probes the middle and both sides at nine tenths of the half width, so 5.4 m out for a half
    // width of 6. The last tenth is left alone because the verges may reach under the track's
    // edge.
    for (float side : {-0.9f, 0.0f, 0.9f}) {
      probes.push_back(p.position + side * p.halfWidth * Circuit::right(p.heading));
    }
  }
  const Model& terrain = models()["Terrain"];
  const auto& v = terrain.getVertices();
  const auto& idx = terrain.getIndices();
  int covered = 0;
  for (size_t t = 0; t < idx.size(); t += 3) {
    // Seen from above: the second component of these 2D points holds the world's z.
    const glm::vec2 a(v[idx[t]].position.x, v[idx[t]].position.z);
    const glm::vec2 b(v[idx[t + 1]].position.x, v[idx[t + 1]].position.z);
    const glm::vec2 c(v[idx[t + 2]].position.x, v[idx[t + 2]].position.z);
    const glm::vec2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
    // Gives twice the signed area of the triangle p, q, r, so its sign tells on which side of the
    // line from p to q the point r lies.
    auto edge = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
      return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    for (const glm::vec2& p : probes) {
      // A cheap box test first, as every triangle is tried against every probe and few pairs come
      // close.
      if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) {
        continue;
      }
      const float e0 = edge(a, b, p), e1 = edge(b, c, p), e2 = edge(c, a, p);
      // A point is inside when it lies on the same side of all three edges. Both signs are
      // accepted, so the winding does not matter; a point exactly on an edge gives 0 and does not
      // count.
      if ((e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0)) {
        ++covered;
      }
    }
  }
  EXPECT_EQ(covered, 0);
}

// The mountains must stay low around the barriers, or they would poke through the ground, and rise
// above the ground's outer strip, or its cut edge would show. Both are checked sample by sample in
// world metres.
TEST(GeneratedAssets, HeightMapStaysUnderTheGroundNearTheCircuitAndBuriesTheGroundsEdge) {
  int width = 0, height = 0, channels = 0;
  const std::string heightMap(assetPath("heightmap"));
  // Checked apart from loading, because the 16-bit loader also accepts an 8-bit picture and widens
  // it.
  ASSERT_TRUE(stbi_is_16_bit(heightMap.c_str()));
  // The samples come back as one channel whatever the file holds, while the count written to
  // channels is the file's own, so the check on it below still means something.
  stbi_us* samples = stbi_load_16(heightMap.c_str(), &width, &height, &channels, 1);
  ASSERT_NE(samples, nullptr);
  EXPECT_EQ(width, level::kMountainGridSize);
  EXPECT_EQ(height, level::kMountainGridSize);
  EXPECT_EQ(channels, 1);

  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& row : level::kBarrierTable) {
    lo = glm::min(lo, glm::vec2(row.x, row.z));
    hi = glm::max(hi, glm::vec2(row.x, row.z));
  }
  const Bounds ground = boundsOf(models()["Terrain"]);
  float highest = -1e9f;
  int nearCircuit = 0, nearEdge = 0;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const float h = samples[r * width + c] / 65535.0f;
      // The sample, now 0 to 1, is scaled in two steps and then lifted by the mountains' position:
      // 0 gives the lowest height and 65535 the full one.
      const float y = level::kMountainPosition.y + h * level::kMountainHeightScale * level::kMountainScale.y;
      highest = std::max(highest, y);
      const glm::vec2 p = level::mountainGroundPosition(c, r);
      // Covers the box around all the barriers, widened by 100 m on each side.
      if (glm::all(glm::greaterThan(p, lo - 100.0f)) && glm::all(glm::lessThan(p, hi + 100.0f))) {
        ++nearCircuit;
        ASSERT_LT(y, level::kGroundLevel - 1.0f) << "mountain pokes through at " << p.x << ", " << p.y;
      }
      const bool onGround = p.x > ground.lo.x && p.x < ground.hi.x && p.y > ground.lo.z && p.y < ground.hi.z;
      // Picks the strip within 30 m of any side. Alone it is also true for points far outside the
      // ground, so it only counts together with onGround.
      const bool nearGroundEdge = p.x < ground.lo.x + 30.0f || p.x > ground.hi.x - 30.0f || p.y < ground.lo.z + 30.0f ||
                                  p.y > ground.hi.z - 30.0f;
      if (onGround && nearGroundEdge) {
        ++nearEdge;
        ASSERT_GT(y, level::kGroundLevel + 0.5f) << "the ground's edge shows at " << p.x << ", " << p.y;
      }
    }
  }
  stbi_image_free(samples);
  // Without these counts the checks in the loop would pass unseen if no sample fell into either
  // zone.
  EXPECT_GT(nearCircuit, 10000);
  EXPECT_GT(nearEdge, 1000);
  EXPECT_GT(highest, 150.0f) << "no mountains";
}

// Turns a place on a cube face, with s and t from 0 to 1, into a unit direction. The faces run +X,
// -X, +Y, -Y, +Z, -Z, and the middle of face 0 gives (1, 0, 0).
glm::vec3 cubeDirection(int face, float s, float t) {
  const float sc = 2.0f * s - 1.0f, tc = 2.0f * t - 1.0f;
  const glm::vec3 d[6] = {{1, -tc, -sc}, {-1, -tc, sc}, {sc, 1, tc}, {sc, -1, -tc}, {sc, -tc, 1}, {-sc, -tc, -1}};
  return glm::normalize(d[face]);
}

TEST(GeneratedAssets, SkyCubeHasSixEqualFacesWithTheSunGlowTowardsTheSun) {
  int size = 0;
  glm::vec3 sum(0.0f);
  int bright = 0;
  for (int face = 0; face < 6; ++face) {
    int w = 0, h = 0, n = 0;
    const std::string path = "assets/textures/cubemap9 texture " + std::to_string(face + 1) + ".png";
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << path;
    EXPECT_EQ(w, h);
    // The first face sets the size that the other five have to match.
    if (face == 0) {
      size = w;
    }
    EXPECT_EQ(w, size);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const stbi_uc* p = pixels + (y * w + x) * 4;
        // Only pure white pixels count as the sun's glow; anything dimmer is left out of the
        // average.
        if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
          // Adding half a pixel aims at its centre. Summing directions instead of pixel positions
          // keeps the average right even if the glow runs over onto a neighbouring face.
          sum += cubeDirection(face, (x + 0.5f) / w, (y + 0.5f) / h);
          ++bright;
        }
      }
    }
    stbi_image_free(pixels);
  }
  // With no white pixel the sum stays zero and could not be normalized, so the test has to stop
  // here.
  ASSERT_GT(bright, 0);
  // The sun's position is used as a direction from the origin, so only its bearing matters, not
  // its distance.
  const float angle = std::acos(glm::dot(glm::normalize(sum), glm::normalize(kSunPosition)));
  EXPECT_LT(angle, glm::radians(1.0f));
}

TEST(GeneratedAssets, GearTexturesMatchTheWheelsOwnPicture) {
  const Model& wheel = models()["Steering Wheel"];
  for (int gear = 1; gear <= 6; ++gear) {
    int w = 0, h = 0, n = 0;
    const std::string path = "assets/textures/steering wheel texture " + std::to_string(gear) + ".png";
    // Reads only the size from the file's header, without decoding the pixels.
    ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &n)) << path;
    EXPECT_EQ(w, wheel.getTextureWidth());
    EXPECT_EQ(h, wheel.getTextureHeight());
  }
  for (const char* sprite : {"sun_glow", "flare_halo", "flare_ghost", "flare_halo_rgb"}) {
    int w = 0, h = 0, n = 0;
    // Asking for four channels puts alpha at byte 3 of every pixel, so the check below reads the
    // top left corner's alpha.
    stbi_uc* pixels = stbi_load((std::string("assets/textures/") + sprite + ".png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << sprite;
    EXPECT_EQ(pixels[3], 0) << sprite << " must fade out at its corners";
    stbi_image_free(pixels);
  }
}

// The flare's sprites are added onto the picture: a ring as broad and as strong as a glow spread a
// coloured band across the road, the boards and the steering wheel on the main straight. The rings
// are thin and faint, leaving most of their square clear, and no sprite adds much light over its
// square as a whole.
TEST(GeneratedAssets, FlareSpritesAreThinFaintAndMostlyClear) {
  struct Case {
    const char* sprite;
    // The mean alpha over the square: how much light the sprite adds as a whole.
    float mostMeanAlpha;
    // The share of the square whose alpha is above 4 %: how much of the view it lies over.
    float mostCovered;
    float mostPeakAlpha;
  };
  // The limits go by sprite: the ghost may cover up to 60 % of its square, while the two halos
  // must stay under 15 %.
  const Case cases[] = {
      {"flare_halo_rgb", 0.03f, 0.15f, 0.4f},
      {"flare_halo", 0.04f, 0.15f, 0.6f},
      {"flare_ghost", 0.10f, 0.6f, 0.5f},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load((std::string("assets/textures/") + c.sprite + ".png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << c.sprite;
    double sum = 0.0;
    int covered = 0;
    float peak = 0.0f;
    for (int i = 0; i < w * h; ++i) {
      const float alpha = pixels[i * 4 + 3] / 255.0f;
      sum += alpha;
      // Adds 1 or 0. An alpha byte of 10 is 0.039 and not counted; 11 is 0.043 and counted.
      covered += alpha > 0.04f;
      peak = std::max(peak, alpha);
    }
    stbi_image_free(pixels);
    // As a double it also makes the divisions below fractional; dividing the covered count by an
    // integer would give 0 for all but a full square.
    const double pixelCount = static_cast<double>(w) * h;
    EXPECT_LT(sum / pixelCount, c.mostMeanAlpha) << c.sprite;
    EXPECT_LT(covered / pixelCount, c.mostCovered) << c.sprite;
    EXPECT_LT(peak, c.mostPeakAlpha) << c.sprite;
  }
}

} // namespace
} // namespace orvo
