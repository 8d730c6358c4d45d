#include "framework/AssetManifest.h"
#include "framework/TextureFile.h"
#include "game/level/Circuit.h"
#include "game/level/LevelData.h"
#include "game/level/MountainHeights.h"
#include "game/replay/TracksideCameras.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace orvo {
namespace {

// The car's box around its centre: half its width, height and length.
constexpr glm::vec3 kCarHalf{1.0f, 0.6f, 2.3f};
constexpr float kAspect = 16.0f / 9.0f;

// Whether the whole car (its box's corners, turned to its heading) is inside the camera's frustum.
bool carInView(const TracksideShot& shot, const glm::vec3& car, float heading) {
  const glm::mat4 projection =
      glm::perspective(glm::radians(shot.fieldOfViewDegrees), kAspect, 0.1f, 3000.0f) *
      glm::lookAt(shot.eye, shot.target, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1.0f), car), heading, glm::vec3(0.0f, 1.0f, 0.0f));
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 local((corner & 1 ? 1.0f : -1.0f) * kCarHalf.x, (corner & 2 ? 1.0f : -1.0f) * kCarHalf.y,
                          (corner & 4 ? 1.0f : -1.0f) * kCarHalf.z);
    const glm::vec4 clip = projection * model * glm::vec4(local, 1.0f);
    if (clip.w <= 0.0f || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w || clip.z < 0.0f || clip.z > clip.w)
      return false;
  }
  return true;
}

// Whether the mountains stay below the line from the camera to the car.
bool clearSight(const MountainHeights& mountains, const glm::vec3& eye, const glm::vec3& car) {
  for (int i = 1; i < 50; ++i) {
    const glm::vec3 p = glm::mix(eye, car, static_cast<float>(i) / 50.0f);
    if (mountains.heightUnder(p.x, p.z) > p.y)
      return false;
  }
  return true;
}

// Driven round the driving line at the speeds it gives, the car is always in full view of the
// camera shown, near enough to be seen and with nothing of the mountains between, and the
// picture never cuts sooner than two seconds after the last cut.
TEST(TracksideCameras, KeepTheCarInViewAllRoundTheLapWithoutCuttingTooOften) {
  const level::Circuit& circuit = level::Circuit::race();
  const MountainHeights mountains(*loadHeightmapFile(assetPath("heightmap")));
  const TracksideCameras cameras(circuit, &mountains);
  ASSERT_GE(cameras.getCameras().size(), circuit.corners().size() / 2) << "a camera for most corners at least";
  TracksideDirector director(cameras);

  const std::vector<level::DrivingLinePoint> line = level::drivingLine(circuit, level::kCarLimits);
  float seconds = 0.0f;
  float lastCut = -10.0f;
  float shortestHold = 1e9f;
  float farthest = 0.0f;
  const TracksideCamera* shown = nullptr;
  for (int lap = 0; lap < 2; ++lap) {
    for (size_t i = 0; i < line.size(); ++i) {
      const level::DrivingLinePoint& point = line[i];
      const glm::vec3 car(point.position.x, level::kTrackSurfaceY + kCarHalf.y, point.position.y);
      const TracksideCamera& camera = director.choose(car, seconds);
      if (shown != nullptr && &camera != shown) {
        shortestHold = std::min(shortestHold, seconds - lastCut);
        lastCut = seconds;
      }
      shown = &camera;
      const TracksideShot shot = TracksideCameras::shot(camera, car);
      farthest = std::max(farthest, glm::distance(shot.eye, car));
      ASSERT_TRUE(carInView(shot, car, point.heading)) << point.distance << " m into lap " << lap;
      ASSERT_TRUE(clearSight(mountains, shot.eye, car)) << point.distance << " m into lap " << lap;
      const size_t next = (i + 1) % line.size();
      const float step = glm::distance(point.position, line[next].position);
      seconds += step / std::max(point.targetSpeedKmh / 3.6f, 1.0f);
    }
  }
  EXPECT_GE(shortestHold, TracksideDirector::kHoldSeconds);
  EXPECT_LT(farthest, TracksideDirector::kFarthest) << "metres from the camera shown";
  EXPECT_LT(shortestHold, 1e9f) << "it cut at all";
}

// The poles follow the circuit they are placed for: beside its centre line, one a corner at least.
TEST(TracksideCameras, StandBesideWhicheverCircuitTheyArePlacedFor) {
  const level::Circuit oval({{.length = 600.0f},
                             {.radius = 100.0f, .turnDegrees = 180.0f},
                             {.length = 600.0f},
                             {.radius = 100.0f, .turnDegrees = 180.0f}});
  const TracksideCameras cameras(oval, nullptr);
  ASSERT_GE(cameras.getCameras().size(), 4u);
  float covered = 0.0f;
  for (const TracksideCamera& camera : cameras.getCameras()) {
    const level::NearestPoint nearest = oval.nearest({camera.position.x, camera.position.z});
    EXPECT_NEAR(nearest.distance, nearest.point.halfWidth + TracksideCameras::kSideOffset, 1.0f);
    EXPECT_GE(camera.to - camera.from, TracksideCameras::kShortestStretch);
    EXPECT_LE(camera.to - camera.from, TracksideCameras::kLongestStretch + 1.0f);
    covered += camera.to - camera.from;
  }
  EXPECT_NEAR(covered, oval.length(), 1.0f) << "the stretches cover the lap once";
}

} // namespace
} // namespace orvo
