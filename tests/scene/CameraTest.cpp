/*
 * Checks the projection and the two cameras against values worked out by hand, so an error in the
 * camera code cannot repeat itself in the expected numbers. Several tests walk a table, build a
 * new camera for each row, set it by angles, key states or a target's pose, and compare the
 * outcome within a small tolerance. View matrices are judged by where they send points around the
 * eye rather than entry by entry. The follow camera takes up its target's pose in onUpdate, so its
 * eye and view are checked after that call.
 */
#include "framework/DebugCamera.h"
#include "framework/FirstPersonCamera.h"
#include "framework/GameObject.h"
#include "framework/Projection.h"

#include <SDL3/SDL_scancode.h>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

namespace orvo {
namespace {

// The checks don't stop the test, so one failure still reports the other components. A tolerance
// of 0 asks for exact equality.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

// Maps a world point through a view matrix.
glm::vec3 toView(const glm::mat4& view, const glm::vec3& point) {
  // The w of 1 lets the view's translation act on the point; a view matrix leaves w at 1, so no
  // division has to follow.
  return glm::vec3(view * glm::vec4(point, 1.0f));
}

// Indexes column first, as glm stores matrices. The tolerance leaves room for the rounding that a
// matrix times its own inverse picks up in floats.
void expectIdentity(const glm::mat4& m, const std::string& what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(m[c][r], c == r ? 1.0f : 0.0f, 1e-4f) << what << " [" << c << "][" << r << "]";
}

struct ProjectionCase {
  const char* name;
  float fovYDegrees, aspect, nearPlane, farPlane;
  // Hand-computed: 1/(t·aspect), −1/t, far/(near−far), −near·far/(far−near) with t = tan(fovY/2).
  float m00, m11, m22, m32;
};

TEST(Projection, EntriesMatchTheVulkanPerspective) {
  const std::array cases{
      ProjectionCase{"right angle", 90.0f, 2.0f, 1.0f, 3.0f, 0.5f, -1.0f, -1.5f, -1.5f},
      ProjectionCase{"debug lens", 45.0f, 16.0f / 9.0f, 0.1f, 3000.0f, 1.3579951f, -2.4142136f, -1.0000334f,
                     -0.1000033f},
      ProjectionCase{"first-person lens", 65.0f, 1.0f, 0.01f, 2048.0f, 1.5696856f, -1.5696856f, -1.0000049f,
                     -0.0100000f},
  };
  for (const auto& c : cases) {
    const glm::mat4 p = perspectiveProjection(glm::radians(c.fovYDegrees), c.aspect, c.nearPlane, c.farPlane);
    for (int col = 0; col < 4; ++col) {
      for (int row = 0; row < 4; ++row) {
        // Entries without a branch below must be zero, so a stray or transposed term fails too.
        // The -1 at column 2, row 3 makes clip w the distance ahead of the camera, and the
        // negative m11 turns y over, since Vulkan's clip space has y pointing down.
        float expected = 0.0f;
        if (col == 0 && row == 0)
          expected = c.m00;
        else if (col == 1 && row == 1)
          expected = c.m11;
        else if (col == 2 && row == 2)
          expected = c.m22;
        else if (col == 2 && row == 3)
          expected = -1.0f;
        else if (col == 3 && row == 2)
          expected = c.m32;
        EXPECT_NEAR(p[col][row], expected, 2e-6f) << c.name << " [" << col << "][" << row << "]";
      }
    }
  }
}

TEST(Projection, CamerasUseTheirOwnLensWhateverTheyWereGiven) {
  DebugCamera debug(1.0f);
  // The aspect ratio handed over here shapes the first entry: 2.4142136 / (16/9) = 1.3579951.
  const CameraUniform d = debug.computeUniform(16.0f / 9.0f);
  EXPECT_NEAR(d.projection[0][0], 1.3579951f, 1e-6f);
  EXPECT_NEAR(d.projection[1][1], -2.4142136f, 1e-6f);
  EXPECT_NEAR(d.projection[2][2], -1.0000334f, 1e-6f);
  EXPECT_NEAR(d.projection[3][2], -0.1000033f, 1e-6f);
  EXPECT_FLOAT_EQ(d.nearPlane, 0.1f);
  EXPECT_FLOAT_EQ(d.farPlane, 3000.0f);

  // The game asks for 45°, but the follow camera always renders with its 65° lens.
  GameObject car(GameObjectCreateInfo{});
  FirstPersonCamera follow(2.0f, &car, 45.0f, 0.01f, 2048.0f);
  const CameraUniform f = follow.computeUniform(1.0f);
  // A 45° lens would give -2.4142136 here, so this entry shows that the constructor's angle is not
  // used.
  EXPECT_NEAR(f.projection[1][1], -1.5696856f, 1e-6f);
  // Equal in size to the entry above because computeUniform got an aspect ratio of 1; a ratio of 2
  // would halve it to about 0.785.
  EXPECT_NEAR(f.projection[0][0], 1.5696856f, 1e-6f);
  EXPECT_NEAR(f.projection[2][2], -1.0000049f, 1e-6f);
  EXPECT_FLOAT_EQ(f.nearPlane, 0.01f);
  EXPECT_FLOAT_EQ(f.farPlane, 2048.0f);

  // Both uniforms carry their inverses ready-made, so each pair has to be multiplied out to show
  // that the two belong together.
  for (const auto& u : {d, f}) {
    expectIdentity(u.view * u.inverseView, "view × inverse view");
    expectIdentity(u.projection * u.inverseProjection, "projection × inverse projection");
    EXPECT_FLOAT_EQ(u.position.w, 1.0f);
  }
}

struct LookCase {
  const char* name;
  float yaw, pitch;
  glm::vec3 front, right, up; // hand-computed
};

// At yaw -90° and pitch 0 the camera looks along -Z, and raising yaw turns it right, towards +X at
// 0. Pitch tilts front and up together but leaves right level: 45° down at yaw 0 gives front (h,
// -h, 0) and up (h, h, 0), with h = sin 45° = cos 45°.
TEST(DebugCamera, LookAtFollowsYawAndPitch) {
  const float h = std::sqrt(0.5f);
  const std::array cases{
      LookCase{"start", -90.0f, 0.0f, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
      LookCase{"yaw 0", 0.0f, 0.0f, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      LookCase{"yaw 180", 180.0f, 0.0f, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      LookCase{"pitch up 45", -90.0f, 45.0f, {0, h, -h}, {1, 0, 0}, {0, h, h}},
      LookCase{"pitch down 45 yaw 0", 0.0f, -45.0f, {h, -h, 0}, {0, 0, 1}, {h, h, 0}},
  };
  // Off the origin on purpose: an eye at zero would hide a missing or wrongly ordered translation.
  const glm::vec3 eye(3.0f, 150.0f, -7.0f);
  for (const auto& c : cases) {
    DebugCamera camera(1.0f, eye, c.yaw, c.pitch);
    expectNear(camera.getFront(), c.front, 1e-5f, std::string(c.name) + " front");
    expectNear(camera.getRight(), c.right, 1e-5f, std::string(c.name) + " right");
    expectNear(camera.getUp(), c.up, 1e-5f, std::string(c.name) + " up");
    const glm::mat4 view = camera.computeUniform(1.0f).view;
    // In view space the eye is the origin, ahead is -Z, right is +X and up is +Y. A different
    // distance along each axis keeps a mix-up of axes from passing.
    expectNear(toView(view, eye), {0, 0, 0}, 1e-4f, std::string(c.name) + " eye");
    expectNear(toView(view, eye + 5.0f * c.front), {0, 0, -5}, 1e-4f, std::string(c.name) + " ahead");
    expectNear(toView(view, eye + 2.0f * c.right), {2, 0, 0}, 1e-4f, std::string(c.name) + " right");
    expectNear(toView(view, eye + 3.0f * c.up), {0, 3, 0}, 1e-4f, std::string(c.name) + " up");
  }
}

SDL_Event mouseButton(SDL_EventType type, Uint8 button) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  return event;
}

// Carries relative motion alone. SDL's y grows downwards, so a negative yrel is a push up.
SDL_Event mouseMotion(float xrel, float yrel) {
  SDL_Event event{};
  event.type = SDL_EVENT_MOUSE_MOTION;
  event.motion.xrel = xrel;
  event.motion.yrel = yrel;
  return event;
}

TEST(DebugCamera, MouseTurnsOnlyWhileTheLeftButtonIsHeld) {
  DebugCamera camera(1.0f);
  camera.onEvent(mouseMotion(300.0f, -200.0f));
  EXPECT_FLOAT_EQ(camera.getYaw(), -90.0f);
  EXPECT_FLOAT_EQ(camera.getPitch(), 0.0f);

  // Another button must not start a turn, so the same motion still leaves yaw at its start value.
  camera.onEvent(mouseButton(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_RIGHT));
  camera.onEvent(mouseMotion(300.0f, -200.0f));
  EXPECT_FLOAT_EQ(camera.getYaw(), -90.0f);

  camera.onEvent(mouseButton(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_LEFT));
  // A pixel turns the camera a tenth of a degree: 900 take yaw from -90° to 0, and -200 raise
  // pitch by 20°.
  camera.onEvent(mouseMotion(900.0f, -200.0f)); // right 90°, up 20°
  EXPECT_NEAR(camera.getYaw(), 0.0f, 1e-4f);
  EXPECT_NEAR(camera.getPitch(), 20.0f, 1e-4f);
  const float c20 = std::cos(glm::radians(20.0f));
  const float s20 = std::sin(glm::radians(20.0f));
  expectNear(camera.getFront(), {c20, s20, 0.0f}, 1e-5f, "front after turning");

  camera.onEvent(mouseButton(SDL_EVENT_MOUSE_BUTTON_UP, SDL_BUTTON_LEFT));
  // The exact reverse of the drag above; were the release ignored, yaw would be back at -90° and
  // pitch at 0.
  camera.onEvent(mouseMotion(-900.0f, 200.0f));
  EXPECT_NEAR(camera.getYaw(), 0.0f, 1e-4f);
  EXPECT_NEAR(camera.getPitch(), 20.0f, 1e-4f);
}

TEST(DebugCamera, PitchStopsAt89DegreesAndNeverFlips) {
  DebugCamera camera(1.0f);
  camera.onEvent(mouseButton(SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_LEFT));
  for (int i = 0; i < 20; ++i)
    camera.onEvent(mouseMotion(0.0f, -100.0f)); // drag far upward: 200° in total
  // Without the limit, pitch would reach 200°. Past 90° the up vector's y turns negative and front
  // swings round to +Z, which the next two checks would catch.
  EXPECT_FLOAT_EQ(camera.getPitch(), 89.0f);
  EXPECT_GT(camera.getUp().y, 0.0f);
  EXPECT_LT(camera.getFront().z, 0.0f); // still facing the way it was, not over the top

  for (int i = 0; i < 40; ++i)
    camera.onEvent(mouseMotion(0.0f, 100.0f));
  // The way down is 400°, enough to run from the upper limit into the lower one.
  EXPECT_FLOAT_EQ(camera.getPitch(), -89.0f);
  EXPECT_GT(camera.getUp().y, 0.0f);
}

struct MotionCase {
  const char* name;
  std::initializer_list<SDL_Scancode> keys;
  float seconds;
  glm::vec3 moved; // hand-computed for the start orientation: front −Z, right +X
};

// 20 m a second (a tap of a tenth moved it 10 m, too far to steer at a few frames a second), three
// times that with Left Shift.
TEST(DebugCamera, KeyboardMovesAlongItsAxesAndWorldUp) {
  // Movement adds up axis by axis and is not scaled back on diagonals: I, L and O with Left Shift
  // for 0.1 s give 6 m along each axis, about 10.4 m in all.
  const std::array cases{
      MotionCase{"nothing", {}, 0.1f, {0, 0, 0}},
      MotionCase{"I forward", {SDL_SCANCODE_I}, 0.1f, {0, 0, -2}},
      MotionCase{"K back", {SDL_SCANCODE_K}, 0.1f, {0, 0, 2}},
      MotionCase{"I and K cancel", {SDL_SCANCODE_I, SDL_SCANCODE_K}, 0.1f, {0, 0, 0}},
      MotionCase{"shift triples", {SDL_SCANCODE_I, SDL_SCANCODE_LSHIFT}, 0.1f, {0, 0, -6}},
      MotionCase{"one second of shift", {SDL_SCANCODE_K, SDL_SCANCODE_LSHIFT}, 1.0f, {0, 0, 60}},
      MotionCase{"J left", {SDL_SCANCODE_J}, 0.1f, {-2, 0, 0}},
      MotionCase{"L right", {SDL_SCANCODE_L}, 0.05f, {1, 0, 0}},
      MotionCase{"O up", {SDL_SCANCODE_O}, 0.1f, {0, 2, 0}},
      MotionCase{"Space up", {SDL_SCANCODE_SPACE}, 0.1f, {0, 2, 0}},
      MotionCase{"O and Space count once", {SDL_SCANCODE_O, SDL_SCANCODE_SPACE}, 0.1f, {0, 2, 0}},
      MotionCase{"U down", {SDL_SCANCODE_U}, 0.1f, {0, -2, 0}},
      MotionCase{"Left Ctrl down", {SDL_SCANCODE_LCTRL}, 0.1f, {0, -2, 0}},
      MotionCase{"right shift does not boost", {SDL_SCANCODE_I, SDL_SCANCODE_RSHIFT}, 0.1f, {0, 0, -2}},
      MotionCase{"diagonal with boost",
                 {SDL_SCANCODE_I, SDL_SCANCODE_L, SDL_SCANCODE_O, SDL_SCANCODE_LSHIFT},
                 0.1f,
                 {6, 6, -6}},
  };
  // Where a camera built without a position starts; the rows list only the way moved from there.
  const glm::vec3 start(0.0f, 150.0f, 0.0f);
  for (const auto& c : cases) {
    // Indexed by scancode, with everything released until the row's keys are set.
    std::array<bool, SDL_SCANCODE_COUNT> keys{};
    for (auto key : c.keys)
      keys[key] = true;
    DebugCamera camera(1.0f);
    camera.move(keys, c.seconds);
    expectNear(camera.getPosition() - start, c.moved, 1e-4f, c.name);
  }
}

TEST(DebugCamera, UpAndDownIgnoreTheViewDirection) {
  DebugCamera camera(1.0f, {0.0f, 0.0f, 0.0f}, -90.0f, 45.0f);
  std::array<bool, SDL_SCANCODE_COUNT> keys{};
  keys[SDL_SCANCODE_I] = true;
  camera.move(keys, 0.1f);
  // At 45° the 2 m of forward travel split evenly, √0.5 · 2 ≈ 1.414 m up and as much towards -Z.
  const float h = std::sqrt(0.5f) * 2.0f;
  expectNear(camera.getPosition(), {0.0f, h, -h}, 1e-4f, "forward while pitched");

  keys = {};
  keys[SDL_SCANCODE_U] = true;
  camera.move(keys, 0.1f);
  // Only y changes, from 1.414 to -0.586. Moving down along the camera's own tilted up axis would
  // have shifted z as well.
  expectNear(camera.getPosition(), {0.0f, h - 2.0f, -h}, 1e-4f, "straight down while pitched");

  // A short key state (fewer scancodes than SDL knows) reads as "not held" beyond its end.
  const std::array<bool, 4> tooShort{true, true, true, true};
  // SDL's letter keys start at scancode 4, so none of these four true entries is a movement key.
  camera.move(tooShort, 0.1f);
  expectNear(camera.getPosition(), {0.0f, h - 2.0f, -h}, 1e-4f, "short key state");
}

TEST(DebugCamera, SetPositionKeepsTheDirection) {
  DebugCamera camera(1.0f, {0, 0, 0}, 0.0f, 30.0f);
  const glm::vec3 front = camera.getFront();
  camera.setPosition({5, 6, 7});
  // Exact comparison: the position is stored as given, and the direction must not be worked out
  // anew with other rounding.
  expectNear(camera.getPosition(), {5, 6, 7}, 0.0f, "position");
  expectNear(camera.getFront(), front, 0.0f, "front");
}

// The eye offset counts from the car's position, already turned by its rotation. Forward and up
// have length 1, since the test uses them as points one unit from the eye.
struct FollowCase {
  const char* name;
  glm::quat rotation;
  bool thirdPerson;
  glm::vec3 eyeOffset, forward, up; // hand-computed in world space
};

// In the car's own frame the driver's eye sits 0.2 above its position, the chase eye 0.6 above and
// 0.6 behind. The rotation then turns that offset: with the nose 30° up, the chase eye's (0, 0.6,
// 0.6) becomes about (0, 0.22, 0.82).
TEST(FirstPersonCamera, RidesOnTheTargetWithItsFullRotation) {
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
  const float s20 = std::sin(glm::radians(20.0f)), c20 = std::cos(glm::radians(20.0f));
  const auto about = [](float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); };
  const std::array cases{
      FollowCase{"driver, level", glm::quat(1, 0, 0, 0), false, {0, 0.2f, 0}, {0, 0, -1}, {0, 1, 0}},
      FollowCase{"chase, level", glm::quat(1, 0, 0, 0), true, {0, 0.6f, 0.6f}, {0, 0, -1}, {0, 1, 0}},
      // Turned 90° left: behind the car is now +X.
      FollowCase{"chase, turned left", about(90, {0, 1, 0}), true, {0.6f, 0.6f, 0}, {-1, 0, 0}, {0, 1, 0}},
      // Nose 30° up: the eye tilts back and the view pitches with the car.
      FollowCase{
          "driver, nose up", about(30, {1, 0, 0}), false, {0, 0.2f * c30, 0.2f * s30}, {0, s30, -c30}, {0, c30, s30}},
      FollowCase{"chase, nose up",
                 about(30, {1, 0, 0}),
                 true,
                 {0, 0.6f * c30 - 0.6f * s30, 0.6f * s30 + 0.6f * c30},
                 {0, s30, -c30},
                 {0, c30, s30}},
      // Rolled 20° about the car's long axis: the horizon rolls too.
      FollowCase{
          "driver, rolled", about(20, {0, 0, 1}), false, {-0.2f * s20, 0.2f * c20, 0}, {0, 0, -1}, {-s20, c20, 0}},
  };
  const glm::vec3 carPosition(10.0f, 5.0f, -3.0f);
  for (const auto& c : cases) {
    GameObject car(GameObjectCreateInfo{.position = carPosition, .rotation = c.rotation});
    FirstPersonCamera camera(1.0f, &car, 45.0f, 0.01f, 2048.0f);
    camera.setThirdPerson(c.thirdPerson);
    // Takes the car's pose and the chosen seat into the camera; before this the view is still the
    // identity.
    camera.onUpdate(0.016f);
    const glm::vec3 eye = carPosition + c.eyeOffset;
    expectNear(camera.getPosition(), eye, 1e-5f, std::string(c.name) + " eye");
    const glm::mat4 view = camera.computeUniform(1.0f).view;
    expectNear(toView(view, eye + c.forward), {0, 0, -1}, 1e-5f, std::string(c.name) + " forward");
    // The forward check alone cannot see a roll: the rolled row looks along -Z just like the level
    // one, and only its up vector differs.
    expectNear(toView(view, eye + c.up), {0, 1, 0}, 1e-5f, std::string(c.name) + " up");
  }
}

TEST(FirstPersonCamera, ViewIsIdentityUntilTheFirstUpdate) {
  GameObject car(GameObjectCreateInfo{.position = {1, 2, 3}});
  FirstPersonCamera camera(1.0f, &car, 45.0f, 0.01f, 2048.0f);
  // The car stands away from the origin, so a pose taken up already in the constructor would show
  // here.
  expectIdentity(camera.computeUniform(1.0f).view, "view before update");
  camera.setThirdPerson(true);
  camera.onUpdate(0.1f);
  camera.setThirdPerson(false);
  camera.onUpdate(0.1f);
  // One update brings the eye all the way from the chase seat at (1, 2.6, 3.6) to 0.2 above the
  // car, with no gliding in between.
  expectNear(camera.getPosition(), {1, 2.2f, 3}, 1e-6f, "back in the driver's seat");
}

} // namespace
} // namespace orvo
