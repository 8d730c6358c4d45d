#pragma once

#include "framework/Geometry.h"
#include "framework/rhi/Descriptor.h"
#include "framework/rhi/Image.h"
#include "framework/rhi/VulkanContext.h"

#include <glm/glm.hpp>

#include <memory>

namespace orvo {

inline constexpr uint32_t kTerrainShadowResolution = 4096;

// The sun's view-projection over the whole world that the mountains' shadow is baked with: the
// same matrix the scene publishes in its light block for the shaders that read the bake.
glm::mat4 terrainBakeMatrix();

// What the bake draws with: the scene set, the two terrain textures' sets, the grid and where the
// mountains stand.
struct TerrainBakeInputs {
  std::shared_ptr<rhi::Descriptor> scene;
  std::shared_ptr<rhi::Descriptor> heightmap;
  std::shared_ptr<rhi::Descriptor> heightmapTexture;
  std::shared_ptr<Geometry> grid;
  glm::mat4 terrainModel{1.0f};
};

// Renders the mountains' depth as the sun sees them into "GlobalTerrainShadowMap" (1.0 where no
// mountain is) and returns it ready for the fragment shaders. Waits for the GPU.
std::shared_ptr<rhi::Image> bakeTerrainShadow(rhi::VulkanContext& context, const TerrainBakeInputs& inputs);

} // namespace orvo
