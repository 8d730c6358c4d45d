#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace orvo {

class Geometry;
namespace rhi {
class Pipeline;
}

// Everything a game object starts with; the game fills one per object.
struct GameObjectCreateInfo {
  std::shared_ptr<rhi::Pipeline> pipeline;
  std::shared_ptr<Geometry> mesh;
  std::string name = "Unknown Object";
  glm::vec3 position{0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f, 1.0f, 1.0f};
  // Identity; the constructor takes w first although x, y, z, w is the storage order.
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // The game's object-kind tag.
  uint32_t kind = 0;
};

} // namespace orvo
