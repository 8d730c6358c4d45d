#include "framework/FirstPersonCamera.h"
#include "framework/Models.h"
#include "framework/rhi/FrameContext.h"
#include "game/hud/HudLayout.h"
#include "game/objects/RaceObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace orvo {
namespace {

// The car built from the generated models on the grid, posed by one step of its own, and seen
// through the real follow camera: where its parts land on screens of several shapes.
class CarOnScreen : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    meshes = std::make_unique<RaceMeshes>();
    meshes->car = std::make_shared<Car>();
    meshes->frontLeft = std::make_shared<FrontLeft>();
    meshes->frontRight = std::make_shared<FrontRight>();
    meshes->rearLeft = std::make_shared<RearLeft>();
    meshes->rearRight = std::make_shared<RearRight>();
    meshes->steeringWheel = std::make_shared<SteeringWheel>();
    meshes->cockpit = std::make_shared<Cockpit>();
  }
  static void TearDownTestSuite() { meshes.reset(); }

  CarOnScreen()
      : objects(placeRaceObjects(
            [this](std::unique_ptr<GameObject> object) {
              owned.push_back(std::move(object));
              return owned.back().get();
            },
            *meshes, RacePipelines{})) {
    FrameContext unused;
    objects.car->onUpdate(1.0f / 60.0f, unused);
  }

  // The screen rectangle around every vertex of the parts that lies in front of the camera.
  ScreenRect onScreen(const std::vector<const GameObject*>& parts, bool chase, ImVec2 screen) const {
    FirstPersonCamera camera(screen.x / screen.y, objects.car, 45.0f, 0.01f, 2048.0f);
    camera.setThirdPerson(chase);
    camera.onUpdate(0.0f);
    camera.computeUniform(screen.x / screen.y);
    const glm::mat4 viewProjection = camera.getProjection() * camera.getView();
    ScreenRect bounds{.min = {FLT_MAX, FLT_MAX}, .max = {-FLT_MAX, -FLT_MAX}};
    for (const GameObject* part : parts) {
      const glm::mat4 transform = viewProjection * part->modelMatrix();
      for (const Vertex& vertex : part->getMesh()->getVertices()) {
        const glm::vec4 clip = transform * glm::vec4(vertex.position, 1.0f);
        // Only what lands on the screen: parts beside or below it are not in the picture.
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        if (clip.w <= FirstPersonCamera::kNearPlane || std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f)
          continue;
        const ImVec2 point((ndc.x + 1.0f) * 0.5f * screen.x, (ndc.y + 1.0f) * 0.5f * screen.y);
        bounds.min = ImVec2(std::min(bounds.min.x, point.x), std::min(bounds.min.y, point.y));
        bounds.max = ImVec2(std::max(bounds.max.x, point.x), std::max(bounds.max.y, point.y));
      }
    }
    return bounds;
  }

  static inline std::unique_ptr<RaceMeshes> meshes;
  std::vector<std::unique_ptr<GameObject>> owned;
  RaceObjects objects;
};

const ImVec2 kScreens[] = {{800.0f, 600.0f},   {960.0f, 540.0f},   {1280.0f, 720.0f},
                           {1920.0f, 1080.0f}, {3840.0f, 2160.0f}, {1280.0f, 1024.0f}};

std::string describe(ImVec2 screen, const ScreenRect& seen, const ScreenRect& kept) {
  return testing::PrintToString(screen.x) + "x" + testing::PrintToString(screen.y) + ": seen (" +
         testing::PrintToString(seen.min.x) + ", " + testing::PrintToString(seen.min.y) + ")-(" +
         testing::PrintToString(seen.max.x) + ", " + testing::PrintToString(seen.max.y) + "), kept clear (" +
         testing::PrintToString(kept.min.x) + ", " + testing::PrintToString(kept.min.y) + ")-(" +
         testing::PrintToString(kept.max.x) + ", " + testing::PrintToString(kept.max.y) + ")";
}

// The layout keeps clear of what each view really shows of the car: the panels are only as safe
// as these areas are true.
TEST_F(CarOnScreen, TheAreasKeptClearHoldTheCarAsTheFollowCameraShowsIt) {
  const std::vector<const GameObject*> car{objects.car,       objects.cockpit,   objects.wheels[0],
                                           objects.wheels[1], objects.wheels[2], objects.wheels[3]};
  for (const ImVec2 screen : kScreens) {
    const ScreenRect whole{.max = screen};
    const ScreenRect seenWheel = onScreen({objects.steeringWheel}, false, screen);
    const ScreenRect keptWheel = HudLayout::steeringWheelArea(whole);
    EXPECT_TRUE(keptWheel.contains(seenWheel)) << describe(screen, seenWheel, keptWheel);
    // Not much more than the wheel either, or the panels would be pushed away for nothing.
    EXPECT_LT(keptWheel.height() * keptWheel.width(), 1.3f * seenWheel.height() * seenWheel.width())
        << describe(screen, seenWheel, keptWheel);

    const ScreenRect seenCar = onScreen(car, true, screen);
    const ScreenRect keptCar = HudLayout::carFromBehindArea(whole);
    EXPECT_TRUE(keptCar.contains(seenCar)) << describe(screen, seenCar, keptCar);
    EXPECT_LT(keptCar.height() * keptCar.width(), 1.3f * seenCar.height() * seenCar.width())
        << describe(screen, seenCar, keptCar);
  }
}

} // namespace
} // namespace orvo
