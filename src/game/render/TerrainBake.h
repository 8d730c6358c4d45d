#pragma once

#include "framework/Geometry.h"
#include "framework/rhi/Descriptor.h"
#include "framework/rhi/Image.h"
#include "framework/rhi/Pipeline.h"
#include "framework/rhi/RenderTarget.h"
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

// The mountains' depth as the sun sees them, rendered into "GlobalTerrainShadowMap" (1.0 where
// no mountain is) and left ready for the fragment shaders. The bake is submitted at construction
// and runs on the GPU while start-up goes on; the image can be bound meanwhile, and letting the
// bake go waits for the GPU before the bake pipeline is released.
class TerrainShadowBake {
public:
  TerrainShadowBake(rhi::VulkanContext& context, const TerrainBakeInputs& inputs);

  // The image being drawn, for descriptors: the GPU may still be writing it.
  const rhi::Image& image() const { return target.getImage(); }
  // Waits for the GPU and hands over the finished image.
  std::shared_ptr<rhi::Image> finish() &&;

private:
  rhi::PendingSubmission submit(rhi::VulkanContext& context, const glm::mat4& terrainModel, const Geometry& grid);

  rhi::RenderTarget target;
  std::unique_ptr<rhi::Pipeline> pipeline;
  // Declared last so that it is let go first: the GPU is done before the pipeline goes.
  rhi::PendingSubmission drawing;
};

} // namespace orvo
