#pragma once

#include "framework/rhi/Descriptor.h"
#include "framework/rhi/Device.h"
#include "framework/rhi/Pipeline.h"
#include "framework/rhi/PipelineBuilder.h"

#include <memory>

namespace orvo {

// The pipelines the race draws its objects, the sun's occlusion query and the lens flare with.
// Any may be empty where nothing is drawn (the headless race).
struct RacePipelines {
  std::shared_ptr<rhi::Pipeline> basic, phong, skybox, sunQuery, lensFlare, terrain, terrainWireframe, terrainLod;
  // The phong pipeline's see-through variant: the ghost car over what is drawn behind it.
  std::shared_ptr<rhi::Pipeline> ghost;
};

// How much of the ghost car covers what is behind it.
inline constexpr float kGhostOpacity = 0.45f;

// What the race pipelines bind: the scene set, the texture array and the single-texture sets of
// the sky cube and the two terrain textures.
struct RacePipelineInputs {
  std::shared_ptr<rhi::Device> device;
  VkFormat colorFormat = VK_FORMAT_B8G8R8A8_UNORM;
  std::shared_ptr<rhi::Descriptor> scene;
  std::shared_ptr<rhi::Descriptor> textureArray;
  std::shared_ptr<rhi::Descriptor> cubemap;
  std::shared_ptr<rhi::Descriptor> heightmap;
  std::shared_ptr<rhi::Descriptor> heightmapTexture;
};

// Builds the pipelines of the race's main and flare passes from the shader sources, all at
// once; the two terrain pipelines only when there is a height map.
RacePipelines createRacePipelines(const RacePipelineInputs& inputs);

// The mountains' tessellated stages: the patch corners' vertex shader, the split and the placing
// on the height map (the race's mountains at the full setting and the start-up's shadow bake).
rhi::PipelineBuilder& addTerrainTessellation(rhi::PipelineBuilder& builder);

// The stages of the mesh and flare pipelines' push-constant ranges.
inline constexpr VkShaderStageFlags kVertexFragmentStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
inline constexpr VkShaderStageFlags kTerrainStages =
    VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT |
    VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

} // namespace orvo
