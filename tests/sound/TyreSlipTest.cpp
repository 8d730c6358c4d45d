#include "game/car/TyreSlip.h"

#include "DriveTestParts.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace orvo {
namespace {

glm::vec3 heading(float yaw) {
  return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

TEST(TyreSlip, SideAndDrivenAccelerationAgainstTheGrip) {
  struct Case {
    const char* what;
    float speed;       // m/s at the end of the step
    float speedBefore; // m/s at its start
    float yawRate;     // rad/s
    float slip;
  };
  const Case cases[] = {
      {"rolling straight", 30.0f, 30.0f, 0.0f, 0.0f},
      {"a gentle bend", 30.0f, 30.0f, 0.2f, 30.0f * 0.2f / TyreSlip::kSideGrip},
      {"turning hard at speed", 30.0f, 30.0f, 0.8f, 30.0f * 0.8f / TyreSlip::kSideGrip},
      {"turning either way", 30.0f, 30.0f, -0.8f, 30.0f * 0.8f / TyreSlip::kSideGrip},
      {"pulling away hard", 1.0f, 0.3f, 0.0f, 0.7f / kDt / TyreSlip::kDriveGrip},
      {"braking is not wheel spin", 20.0f, 20.2f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    TyreSlip slip;
    slip.update(heading(0.0f), c.speedBefore, kDt);
    EXPECT_NEAR(slip.update(heading(c.yawRate * kDt), c.speed, kDt), c.slip, 1e-3f) << c.what;
  }
  TyreSlip slip;
  slip.update(heading(0.0f), 30.0f, kDt);
  EXPECT_GT(slip.update(heading(0.8f * kDt), 30.0f, kDt), 1.0f) << "a hard turn at speed slides";
}

TEST(TyreSlip, FirstStepAndAPutBackCarDoNotSlide) {
  TyreSlip slip;
  EXPECT_EQ(slip.update(heading(1.0f), 30.0f, kDt), 0.0f) << "nothing to compare with yet";
  // R puts the car back on the grid facing the other way: that is no turn.
  EXPECT_EQ(slip.update(heading(1.0f + 3.0f), 30.0f, kDt), 0.0f);
}

} // namespace
} // namespace orvo
