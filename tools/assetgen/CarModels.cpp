#include "Assets.h"

#include "game/level/LevelData.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {
namespace level = orvo::level;
namespace {

const glm::vec4 kCarbon{0.07f, 0.07f, 0.08f, 1.0f};
const glm::vec4 kLiveryRed{0.78f, 0.05f, 0.06f, 1.0f};
const glm::vec4 kLiveryWhite{0.95f, 0.95f, 0.95f, 1.0f};
const glm::vec4 kLiveryGold{0.95f, 0.72f, 0.12f, 1.0f};

// A ring around the car's length axis: width w, height h, centred at (0, cy) at position z,
// rounded with a super-ellipse. Points start at the bottom and run up the right (+X) side, so
// u = 0.5 is the top centre.
std::vector<glm::vec3> bodyRing(float z, float w, float h, float cy, float cx = 0.0f, int points = 28) {
  std::vector<glm::vec3> ring;
  for (int i = 0; i < points; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(points);
    const float s = std::sin(a);
    const float c = -std::cos(a);
    auto shape = [](float v) { return std::copysign(std::pow(std::abs(v), 0.6f), v); };
    ring.emplace_back(cx + 0.5f * w * shape(s), cy + 0.5f * h * shape(c), z);
  }
  return ring;
}

// Livery atlas (1024 x 1024): top-left the body wrap (u around, v along the car), top-right the
// side pods, bottom-left wings and carbon parts, bottom-right the engine cover number.
Image liveryTexture(const Context& context) {
  constexpr int size = 1024;
  Image image(size, size, kCarbon);
  const int half = size / 2;
  for (int y = 0; y < half; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (x % half + 0.5f) / half;
      const float v = (y + 0.5f) / half;
      glm::vec4 c = kLiveryRed;
      const float fromTop = std::abs(u - 0.5f);
      if (fromTop < 0.035f) {
        c = kLiveryWhite;
      } else if (fromTop < 0.05f) {
        c = kLiveryGold;
      }
      if (x < half) {
        // Nose tip white, a gold band behind the cockpit, dark underside.
        if (v < 0.06f) {
          c = kLiveryWhite;
        }
        if (v > 0.62f && v < 0.66f) {
          c = kLiveryGold;
        }
        if (std::abs(fromTop - 0.25f) < 0.03f && v > 0.2f && v < 0.55f) {
          c = kLiveryWhite; // flank stripe
        }
      } else if (std::abs(fromTop - 0.25f) < 0.06f && v > 0.3f && v < 0.8f) {
        c = kLiveryWhite; // side-pod panel
      }
      if (fromTop > 0.42f) {
        c = kCarbon;
      }
      const float gloss = 0.94f + 0.06f * fbm(u * 8.0f, v * 8.0f, 2, 41);
      image.set(x, y, glm::vec4(glm::vec3(c) * gloss, 1.0f));
    }
  }
  // Carbon weave below.
  for (int y = half; y < size; ++y) {
    for (int x = 0; x < half; ++x) {
      const bool weave = ((x / 4) + (y / 4)) % 2 == 0;
      const float s = weave ? 0.09f : 0.06f;
      image.set(x, y, glm::vec4(s, s, s * 1.1f, 1.0f));
    }
  }
  // Wing end plates and number panel.
  image.fillRect(half, half, size, size, kLiveryRed);
  image.fillCircle(glm::vec2(half + half * 0.5f, half + half * 0.5f), half * 0.36f, kLiveryWhite);
  image.text("7", context.boldFont, glm::vec2(half + half * 0.5f, half + half * 0.5f), half * 0.42f,
             glm::vec4(0.05f, 0.05f, 0.05f, 1.0f));
  return image;
}

const UvRect kBodyWrap{0.0f, 0.0f, 0.5f, 0.5f};
const UvRect kPodWrap{0.5f, 0.0f, 1.0f, 0.5f};
const UvRect kCarbonRect{0.02f, 0.52f, 0.48f, 0.98f};
const UvRect kRedRect{0.52f, 0.52f, 0.56f, 0.56f};
const UvRect kNumberRect{0.5f, 0.5f, 1.0f, 1.0f};

void makeChassis(Context& context) {
  Mesh mesh;
  // Monocoque from the nose tip to the gearbox: (z, width, height, centre height).
  const float stations[][4] = {
      {-2.72f, 0.10f, 0.08f, -0.27f}, {-2.55f, 0.20f, 0.14f, -0.25f}, {-2.10f, 0.28f, 0.20f, -0.21f},
      {-1.50f, 0.40f, 0.29f, -0.17f}, {-0.90f, 0.52f, 0.38f, -0.15f}, {-0.55f, 0.62f, 0.44f, -0.17f},
      {0.00f, 0.74f, 0.48f, -0.22f},  {0.30f, 0.76f, 0.72f, -0.11f},  {0.60f, 0.70f, 0.80f, -0.07f},
      {1.00f, 0.56f, 0.60f, -0.17f},  {1.40f, 0.38f, 0.36f, -0.27f},  {1.80f, 0.22f, 0.20f, -0.33f}};
  std::vector<std::vector<glm::vec3>> rings;
  for (const auto& s : stations) {
    rings.push_back(bodyRing(s[0], s[1], s[2], s[3]));
  }
  mesh.addLoft(rings, true, kBodyWrap, true);

  // Side pods.
  for (float side : {-1.0f, 1.0f}) {
    const float pods[][5] = {{-0.45f, 0.16f, 0.18f, -0.33f, 0.50f},
                             {-0.30f, 0.34f, 0.34f, -0.30f, 0.56f},
                             {0.20f, 0.40f, 0.36f, -0.30f, 0.58f},
                             {0.75f, 0.30f, 0.28f, -0.34f, 0.50f},
                             {1.05f, 0.14f, 0.16f, -0.40f, 0.40f}};
    std::vector<std::vector<glm::vec3>> podRings;
    for (const auto& p : pods) {
      podRings.push_back(bodyRing(p[0], p[1], p[2], p[3], side * p[4], 20));
    }
    mesh.addLoft(podRings, true, kPodWrap, true);
  }

  // Floor, wings, suspension and the airbox scoop.
  mesh.addBox(glm::vec3(-0.72f, -0.53f, -0.70f), glm::vec3(0.72f, -0.50f, 1.02f), kCarbonRect);
  mesh.addBox(glm::vec3(-0.40f, -0.53f, 1.02f), glm::vec3(0.40f, -0.50f, 1.85f), kCarbonRect);
  // Front wing: two elements and end plates.
  mesh.addBox(glm::vec3(-1.02f, -0.50f, -2.95f), glm::vec3(1.02f, -0.47f, -2.62f), kCarbonRect);
  mesh.addBox(glm::vec3(-1.00f, -0.44f, -2.66f), glm::vec3(1.00f, -0.41f, -2.48f), kRedRect);
  for (float side : {-1.0f, 1.0f}) {
    mesh.addBox(glm::vec3(side * 1.02f - 0.012f, -0.51f, -2.98f), glm::vec3(side * 1.02f + 0.012f, -0.30f, -2.45f),
                kRedRect);
  }
  // Rear wing: main plane, flap, end plates, pillar.
  mesh.addBox(glm::vec3(-0.50f, 0.24f, 1.78f), glm::vec3(0.50f, 0.27f, 2.10f), kCarbonRect);
  mesh.addBox(glm::vec3(-0.50f, 0.31f, 1.95f), glm::vec3(0.50f, 0.34f, 2.16f), kRedRect);
  for (float side : {-1.0f, 1.0f}) {
    mesh.addBox(glm::vec3(side * 0.51f - 0.012f, -0.20f, 1.72f), glm::vec3(side * 0.51f + 0.012f, 0.40f, 2.20f),
                kNumberRect);
  }
  mesh.addBox(glm::vec3(-0.02f, -0.30f, 1.75f), glm::vec3(0.02f, 0.25f, 1.90f), kCarbonRect);
  mesh.addBox(glm::vec3(-0.55f, -0.48f, 1.90f), glm::vec3(0.55f, -0.40f, 2.15f), kCarbonRect); // diffuser lip
  // Wishbones and push rods from the body to every hub.
  const glm::vec3 hubs[] = {{-0.86215f, level::kHubHeight, -1.2081f},
                            {0.86215f, level::kHubHeight, -1.2081f},
                            {0.645f, level::kHubHeight, 1.44f},
                            {-0.645f, level::kHubHeight, 1.44f}};
  for (const glm::vec3& hub : hubs) {
    const float side = hub.x > 0.0f ? 1.0f : -1.0f;
    const float inset = std::abs(hub.x) > 0.8f ? 0.15f : 0.19f;
    const glm::vec3 upright = hub - glm::vec3(side * inset, 0.0f, 0.0f);
    const float bodyX = std::abs(hub.x) > 0.8f ? 0.16f : 0.18f;
    addBeam(mesh, glm::vec3(side * bodyX, -0.12f, hub.z - 0.22f), upright + glm::vec3(0.0f, 0.07f, 0.0f), 0.035f, 0.02f,
            kCarbonRect);
    addBeam(mesh, glm::vec3(side * bodyX, -0.12f, hub.z + 0.22f), upright + glm::vec3(0.0f, 0.07f, 0.0f), 0.035f, 0.02f,
            kCarbonRect);
    addBeam(mesh, glm::vec3(side * bodyX, -0.33f, hub.z - 0.22f), upright - glm::vec3(0.0f, 0.07f, 0.0f), 0.035f, 0.02f,
            kCarbonRect);
    addBeam(mesh, glm::vec3(side * bodyX, -0.33f, hub.z + 0.22f), upright - glm::vec3(0.0f, 0.07f, 0.0f), 0.035f, 0.02f,
            kCarbonRect);
    mesh.addBox(upright - glm::vec3(0.03f, 0.09f, 0.05f), upright + glm::vec3(0.03f, 0.09f, 0.05f), kCarbonRect);
  }
  const Image texture = liveryTexture(context);
  context.keep("livery", texture);
  writeModel(context, context.models() / "chassis_without_cockpit.glb", mesh, texture, "Car");
}

// Tyre texture: left half the tread (u around the tyre, v across it), right half the sidewall and
// rim as seen from the side.
Image rubberTexture(const Context& context) {
  constexpr int size = 512;
  const int half = size / 2;
  Image image(size, size, glm::vec4(0.06f, 0.06f, 0.06f, 1.0f));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < half; ++x) {
      const float u = (x + 0.5f) / half;
      const float v = (y + 0.5f) / size;
      float s = 0.085f + 0.02f * fbm(u * 30.0f, v * 6.0f, 2, 51);
      // Three circumferential grooves and angled sipes between them.
      for (float g : {0.25f, 0.5f, 0.75f}) {
        if (std::abs(v - g) < 0.025f) {
          s = 0.03f;
        }
      }
      const float sipe = std::fmod(u * 48.0f + (v < 0.5f ? v : 1.0f - v) * 2.0f, 1.0f);
      if (sipe < 0.12f && std::abs(v - 0.5f) < 0.45f) {
        s *= 0.55f;
      }
      image.set(x, y, glm::vec4(s, s, s, 1.0f));
    }
  }
  // Side view: tyre wall, compound ring, lettering, rim with spokes, hub nut.
  const glm::vec2 c(half + half * 0.5f, size * 0.5f);
  const float r = half * 0.5f - 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = half; x < size; ++x) {
      const glm::vec2 p(x + 0.5f, y + 0.5f);
      const float d = glm::distance(p, c) / r;
      const float a = std::atan2(p.y - c.y, p.x - c.x);
      glm::vec3 col(0.07f);
      if (d > 0.80f && d < 0.84f) {
        col = glm::vec3(0.95f, 0.80f, 0.10f); // soft compound
      }
      if (d < 0.62f) {
        const bool spoke = std::abs(std::fmod(a + 2.0f * kPi, 2.0f * kPi / 5.0f) - kPi / 5.0f) < 0.22f;
        col = (d > 0.56f || spoke) ? glm::vec3(0.55f, 0.56f, 0.6f) : glm::vec3(0.12f, 0.12f, 0.13f);
        if (d < 0.16f) {
          col = glm::vec3(0.75f, 0.1f, 0.08f);
        }
      }
      image.set(x, y, glm::vec4(col, 1.0f));
    }
  }
  image.text("ORVO", context.boldFont, glm::vec2(c.x, c.y - r * 0.71f), 22.0f, glm::vec4(0.9f, 0.9f, 0.9f, 1.0f));
  image.text("ORVO", context.boldFont, glm::vec2(c.x, c.y + r * 0.71f), 22.0f, glm::vec4(0.9f, 0.9f, 0.9f, 1.0f));
  return image;
}

void makeWheel(Context& context, const Image& texture, glm::vec3 mount, float width, const std::string& file,
               const std::string& name) {
  Mesh mesh;
  const float radius = level::kWheelVisibleRadius;
  const UvRect tread{0.0f, 0.0f, 0.5f, 1.0f};
  const UvRect side{0.5f, 0.0f, 1.0f, 1.0f};
  mesh.addCylinderX(mount, radius, mount.x - width * 0.5f, mount.x + width * 0.5f, 40, tread, side, side);
  writeModel(context, context.models() / file, mesh, texture, name);
}

Image cockpitTexture() {
  constexpr int size = 256;
  Image image(size, size, kCarbon);
  image.fillRect(0, 0, 128, 128, glm::vec4(0.12f, 0.13f, 0.16f, 1.0f));   // padding
  image.fillRect(128, 0, 256, 128, kLiveryRed);                           // body colour
  image.fillRect(0, 128, 128, 256, glm::vec4(0.55f, 0.62f, 0.70f, 1.0f)); // mirror glass
  for (int y = 128; y < 256; ++y) {
    for (int x = 128; x < 256; ++x) {
      const float s = (((x / 4) + (y / 4)) % 2 == 0) ? 0.09f : 0.06f;
      image.set(x, y, glm::vec4(s, s, s * 1.1f, 1.0f));
    }
  }
  return image;
}

void makeCockpit(Context& context) {
  Mesh mesh;
  const UvRect pad{0.05f, 0.05f, 0.45f, 0.45f};
  const UvRect red{0.55f, 0.05f, 0.95f, 0.45f};
  const UvRect glass{0.05f, 0.55f, 0.45f, 0.95f};
  const UvRect carbon{0.55f, 0.55f, 0.95f, 0.95f};
  // Coaming: a padded rim around the opening, from the dash to the headrest.
  std::vector<std::vector<glm::vec3>> rim;
  constexpr int n = 32;
  // Up the inner wall, over the lip and down the outside into the body, so no edge shows.
  const float grows[] = {0.0f, 0.05f, 0.08f, 0.09f};
  const float heights[] = {-0.10f, 0.07f, 0.02f, -0.12f};
  for (int layer = 0; layer < 4; ++layer) {
    std::vector<glm::vec3> ring;
    const float grow = grows[layer];
    const float y = heights[layer];
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / n;
      ring.emplace_back((0.30f + grow) * std::cos(a), y, -0.10f + (0.45f + grow) * std::sin(a));
    }
    rim.push_back(ring);
  }
  mesh.addLoft(rim, true, pad, false);
  // Dash hump ahead of the wheel and the headrest behind the driver.
  mesh.addLoft({bodyRing(-0.95f, 0.40f, 0.10f, 0.02f), bodyRing(-0.75f, 0.50f, 0.16f, 0.03f),
                bodyRing(-0.55f, 0.62f, 0.16f, 0.02f)},
               true, red, true);
  mesh.addBox(glm::vec3(-0.28f, -0.05f, 0.32f), glm::vec3(0.28f, 0.22f, 0.48f), pad);
  // Tub walls below the rim so the opening does not look through the car.
  mesh.addBox(glm::vec3(-0.31f, -0.45f, -0.56f), glm::vec3(-0.29f, -0.10f, 0.36f), carbon);
  mesh.addBox(glm::vec3(0.29f, -0.45f, -0.56f), glm::vec3(0.31f, -0.10f, 0.36f), carbon);
  // Mirrors on stalks.
  for (float side : {-1.0f, 1.0f}) {
    // Below the eye line (0.2) so they never cover the road ahead.
    addBeam(mesh, glm::vec3(side * 0.30f, 0.02f, -0.45f), glm::vec3(side * 0.56f, 0.09f, -0.48f), 0.02f, 0.02f, carbon);
    const UvRect faces[6] = {red, red, red, red, red, glass};
    mesh.addBox(glm::vec3(side * 0.56f - 0.08f, 0.08f, -0.52f), glm::vec3(side * 0.56f + 0.08f, 0.14f, -0.46f), faces);
  }
  const Image texture = cockpitTexture();
  context.keep("cockpit", texture);
  writeModel(context, context.models() / "cockpit.glb", mesh, texture, "Cockpit");
}

// The wheel's face: buttons, shift lights and a display with the gear.
Image steeringWheelTexture(const Context& context, const std::string& gear) {
  constexpr int w = 512;
  constexpr int h = 288;
  Image image(w, h, glm::vec4(0.08f, 0.08f, 0.09f, 1.0f));
  // Grips at the sides.
  image.fillRect(0, 0, 90, h, glm::vec4(0.16f, 0.16f, 0.17f, 1.0f));
  image.fillRect(w - 90, 0, w, h, glm::vec4(0.16f, 0.16f, 0.17f, 1.0f));
  // Shift lights across the top.
  const glm::vec4 lights[] = {{0.1f, 0.85f, 0.2f, 1},  {0.1f, 0.85f, 0.2f, 1},  {0.1f, 0.85f, 0.2f, 1},
                              {0.95f, 0.15f, 0.1f, 1}, {0.95f, 0.15f, 0.1f, 1}, {0.95f, 0.15f, 0.1f, 1},
                              {0.2f, 0.3f, 0.95f, 1},  {0.2f, 0.3f, 0.95f, 1}};
  for (int i = 0; i < 8; ++i) {
    image.fillCircle(glm::vec2(140.0f + 33.0f * i, 26.0f), 10.0f, lights[i]);
  }
  // Display.
  image.fillRect(170, 55, 342, 205, glm::vec4(0.02f, 0.03f, 0.03f, 1.0f));
  image.fillRect(174, 59, 338, 201, glm::vec4(0.04f, 0.09f, 0.07f, 1.0f));
  image.text(gear, context.monoFont, glm::vec2(256.0f, 130.0f), 130.0f, glm::vec4(0.95f, 0.95f, 0.9f, 1.0f));
  // Buttons and rotaries.
  const glm::vec4 buttons[] = {
      {0.95f, 0.75f, 0.1f, 1}, {0.1f, 0.6f, 0.95f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.85f, 0.1f, 0.1f, 1}};
  for (int i = 0; i < 4; ++i) {
    image.fillCircle(glm::vec2(125.0f, 80.0f + 45.0f * i), 13.0f, buttons[i]);
    image.fillCircle(glm::vec2(387.0f, 80.0f + 45.0f * i), 13.0f, buttons[3 - i]);
  }
  for (int i = 0; i < 3; ++i) {
    image.fillCircle(glm::vec2(200.0f + 56.0f * i, 245.0f), 18.0f, glm::vec4(0.5f, 0.5f, 0.52f, 1.0f));
    image.fillCircle(glm::vec2(200.0f + 56.0f * i, 245.0f), 8.0f, glm::vec4(0.15f, 0.15f, 0.16f, 1.0f));
  }
  return image;
}

void makeSteeringWheel(Context& context) {
  // Centred on the car's Z axis line x = 0, y = 0.075, in front of the driver's eye (0, 0.2, 0);
  // the face looks back at the driver (+Z) and shows the whole texture.
  Mesh mesh;
  const float cy = 0.075f;
  const float z = -0.45f;
  const float halfW = 0.14f;
  const float halfH = 0.075f;
  auto faceUv = [&](float x, float y) { return glm::vec2((x + halfW) / (2 * halfW), (cy + halfH - y) / (2 * halfH)); };
  // Each block's own front shows its part of the face. (A face laid 1 mm in front of a dark front
  // lost the depth test to it in patches far from the world's origin, where the depth of points
  // half a metre from the eye is computed more coarsely than that.)
  auto block = [&](float x0, float y0, float x1, float y1, float depth) {
    const float zf = z + depth * 0.5f;
    const float zb = z - depth * 0.5f;
    const UvRect dark{0.02f, 0.3f, 0.1f, 0.7f};
    const glm::vec2 lowLeft = faceUv(x0, y0);
    const glm::vec2 highRight = faceUv(x1, y1);
    const UvRect face{lowLeft.x, highRight.y, highRight.x, lowLeft.y};
    const UvRect faces[6] = {dark, dark, dark, dark, dark, face};
    mesh.addBox(glm::vec3(x0, y0, zb), glm::vec3(x1, y1, zf), faces);
  };
  block(-0.091f, cy - 0.062f, 0.091f, cy + halfH, 0.04f); // body
  block(-halfW, cy - halfH, -0.091f, cy + 0.048f, 0.05f); // left grip
  block(0.091f, cy - halfH, halfW, cy + 0.048f, 0.05f);   // right grip
  // Column into the dash.
  addBeam(mesh, glm::vec3(0.0f, cy, z - 0.02f), glm::vec3(0.0f, cy - 0.02f, z - 0.25f), 0.03f, 0.03f,
          UvRect{0.02f, 0.3f, 0.1f, 0.7f});
  const Image neutral = steeringWheelTexture(context, "N");
  context.keep("steering wheel", neutral);
  writeModel(context, context.models() / "steering_wheel4.glb", mesh, neutral, "Steering Wheel");
  for (int gear = 1; gear <= 6; ++gear) {
    const Image texture = steeringWheelTexture(context, std::to_string(gear));
    texture.writePng(context.textures() / ("steering wheel texture " + std::to_string(gear) + ".png"));
    context.keep("steering wheel " + std::to_string(gear), texture);
  }
}

} // namespace

void makeCarModels(Context& context) {
  makeChassis(context);
  const Image rubber = rubberTexture(context);
  context.keep("rubber", rubber);
  makeWheel(context, rubber, {-0.86215f, -0.23878f, -1.2081f}, 0.30f, "front_left_done1.glb", "FrontLeft");
  makeWheel(context, rubber, {0.86215f, -0.23878f, -1.2081f}, 0.30f, "front_right_done1.glb", "FrontRight");
  makeWheel(context, rubber, {0.645f, level::kHubHeight, 1.44f}, 0.38f, "rear_left_done1.glb", "RearLeft");
  makeWheel(context, rubber, {-0.645f, level::kHubHeight, 1.44f}, 0.38f, "rear_right_done1.glb", "RearRight");
  makeCockpit(context);
  makeSteeringWheel(context);
}

} // namespace assetgen
