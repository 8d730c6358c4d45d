#include "RacePipelines.h"

#include "FlarePushConstants.h"
#include "ObjectPushConstants.h"
#include "framework/FatalError.h"
#include "framework/rhi/PipelineBuilder.h"
#include "framework/rhi/RenderTarget.h"

#include <glm/vec2.hpp>

#include <utility>
#include <vector>

namespace orvo {

namespace {

// Writes no colour at all: the sun's occlusion query only counts samples.
constexpr VkPipelineColorBlendAttachmentState kNoColorWrites = [] {
  VkPipelineColorBlendAttachmentState state = rhi::kOpaqueColorBlend;
  state.colorWriteMask = 0;
  return state;
}();

// Light added on top of the picture, weighted by the sprite's alpha.
constexpr VkPipelineColorBlendAttachmentState kAdditive = [] {
  VkPipelineColorBlendAttachmentState state = rhi::kOpaqueColorBlend;
  state.blendEnable = VK_TRUE;
  state.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
  state.dstColorBlendFactor = VK_BLEND_FACTOR_ONE;
  return state;
}();

// The drawn colour mixed over the picture at the pipeline's constant alpha; the picture's alpha stays.
constexpr VkPipelineColorBlendAttachmentState kConstantAlphaBlend = [] {
  VkPipelineColorBlendAttachmentState state = rhi::kOpaqueColorBlend;
  state.blendEnable = VK_TRUE;
  state.srcColorBlendFactor = VK_BLEND_FACTOR_CONSTANT_ALPHA;
  state.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_ALPHA;
  state.srcAlphaBlendFactor = VK_BLEND_FACTOR_ZERO;
  state.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
  return state;
}();

rhi::PipelineBuilder& depthTest(rhi::PipelineBuilder& builder, bool write, VkCompareOp compare) {
  return builder.configure([=](rhi::GraphicsPipelineState& state) {
    state.depthStencil.depthTestEnable = VK_TRUE;
    state.depthStencil.depthWriteEnable = write ? VK_TRUE : VK_FALSE;
    state.depthStencil.depthCompareOp = compare;
    state.depthStencil.stencilTestEnable = VK_FALSE;
    state.depthStencil.depthBoundsTestEnable = VK_FALSE;
  });
}

// A mesh pipeline drawing through vertex and fragment shaders "assets/shaders/<stem>.vert.glsl"
// and "<stem>.frag.glsl" with the object block as its only push-constant range.
rhi::PipelineBuilder meshPipeline(const char* stem, const char* name) {
  rhi::PipelineBuilder builder;
  builder.setName(name)
      .addPushConstantRange({kVertexFragmentStages, 0, sizeof(ObjectPushConstants)})
      .addMeshVertexInput(0)
      .addShader({std::string("assets/shaders/") + stem + ".vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
      .addShader({std::string("assets/shaders/") + stem + ".frag.glsl", VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
      .setDepthFormat(rhi::kDepthFormat);
  return builder;
}

// What every mountains' pipeline shares: the terrain's sets (scene, height map, its colours, the
// texture array), its block, the mesh input at binding 0, the colour and depth attachments and the
// fragment shader.
rhi::PipelineBuilder terrainBase(const RacePipelineInputs& in, const char* name) {
  rhi::PipelineBuilder builder;
  builder.setName(name)
      .addDescriptor(0, in.scene)
      .addDescriptor(1, in.heightmap)
      .addDescriptor(2, in.heightmapTexture)
      .addDescriptor(3, in.textureArray)
      .addPushConstantRange({kTerrainStages, 0, sizeof(ObjectPushConstants)})
      .addMeshVertexInput(0)
      .addShader({"assets/shaders/terrain.frag.glsl", VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
      .addColorAttachment(in.colorFormat, rhi::kOpaqueColorBlend)
      .setDepthFormat(rhi::kDepthFormat);
  return builder;
}

rhi::PipelineBuilder terrainPipeline(const RacePipelineInputs& in, VkPolygonMode mode) {
  rhi::PipelineBuilder builder = terrainBase(in, "TerrainPipeline");
  addTerrainTessellation(builder).setPolygonMode(mode);
  return builder;
}

// The mountains below the full setting (TerrainLod): one patch mesh at binding 0 and each
// instance's patch origin at binding 1, no tessellation.
rhi::PipelineBuilder terrainLodPipeline(const RacePipelineInputs& in) {
  rhi::PipelineBuilder builder = terrainBase(in, "TerrainLodPipeline");
  builder
      .configure([](rhi::GraphicsPipelineState& state) {
        state.vertexBindings.push_back({1, sizeof(glm::vec2), VK_VERTEX_INPUT_RATE_INSTANCE});
        state.vertexAttributes.push_back({3, 1, VK_FORMAT_R32G32_SFLOAT, 0});
      })
      .addShader({"assets/shaders/terrain_lod.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"});
  return builder;
}

} // namespace

rhi::PipelineBuilder& addTerrainTessellation(rhi::PipelineBuilder& builder) {
  return builder.addShader({"assets/shaders/terrain.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
      .addShader({"assets/shaders/terrain.tesc.glsl", VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT, "main"})
      .addShader({"assets/shaders/terrain.tese.glsl", VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT, "main"})
      .setPatchControlPoints(4);
}

RacePipelines createRacePipelines(const RacePipelineInputs& in) {
  std::vector<rhi::PipelineBuilder> builders;

  auto basic = meshPipeline("basic", "BasicPipeline");
  basic.addDescriptor(0, in.scene)
      .addDescriptor(1, in.textureArray)
      .addColorAttachment(in.colorFormat, rhi::kOpaqueColorBlend);
  builders.push_back(std::move(depthTest(basic, true, VK_COMPARE_OP_LESS)));

  auto phong = meshPipeline("phong", "PhongPipeline");
  phong.addDescriptor(0, in.scene)
      .addDescriptor(1, in.textureArray)
      .addDescriptor(2, in.cubemap)
      .addColorAttachment(in.colorFormat, rhi::kOpaqueColorBlend);
  builders.push_back(std::move(phong));

  auto skybox = meshPipeline("skybox", "SkyboxPipeline");
  skybox.addDescriptor(0, in.scene)
      .addDescriptor(1, in.cubemap)
      .addColorAttachment(in.colorFormat, rhi::kOpaqueColorBlend);
  depthTest(skybox, false, VK_COMPARE_OP_LESS_OR_EQUAL).configure([](rhi::GraphicsPipelineState& state) {
    state.rasterization.cullMode = VK_CULL_MODE_NONE;
  });
  builders.push_back(std::move(skybox));

  auto sunQuery = meshPipeline("basic", "SunQueryPipeline");
  sunQuery.addDescriptor(0, in.scene)
      .addDescriptor(1, in.textureArray)
      .addColorAttachment(in.colorFormat, kNoColorWrites);
  builders.push_back(std::move(depthTest(sunQuery, false, VK_COMPARE_OP_LESS_OR_EQUAL)));

  rhi::PipelineBuilder lensFlare;
  lensFlare.setName("LensFlarePipeline")
      .addDescriptor(0, in.textureArray)
      .addPushConstantRange({kVertexFragmentStages, 0, sizeof(FlarePushConstants)})
      .addShader({"assets/shaders/flare.vert.glsl", VK_SHADER_STAGE_VERTEX_BIT, "main"})
      .addShader({"assets/shaders/flare.frag.glsl", VK_SHADER_STAGE_FRAGMENT_BIT, "main"})
      .addColorAttachment(in.colorFormat, kAdditive)
      // Drawn last in the main pass, over everything: its depth is there but not tested.
      .setDepthFormat(rhi::kDepthFormat)
      .setCullMode(VK_CULL_MODE_NONE)
      .configure([](rhi::GraphicsPipelineState& state) {
        state.depthStencil.depthTestEnable = VK_FALSE;
        state.depthStencil.depthWriteEnable = VK_FALSE;
      });
  builders.push_back(std::move(lensFlare));

  // Tested against the depth of what is already drawn but writing none, so the ghost never hides
  // anything drawn after it.
  auto ghost = meshPipeline("phong", "GhostPipeline");
  ghost.addDescriptor(0, in.scene)
      .addDescriptor(1, in.textureArray)
      .addDescriptor(2, in.cubemap)
      .addColorAttachment(in.colorFormat, kConstantAlphaBlend);
  depthTest(ghost, false, VK_COMPARE_OP_LESS_OR_EQUAL).configure([](rhi::GraphicsPipelineState& state) {
    state.colorBlend.blendConstants[3] = kGhostOpacity;
  });
  builders.push_back(std::move(ghost));

  // Without a height map there are no mountains to draw.
  if (in.heightmap) {
    builders.push_back(terrainPipeline(in, VK_POLYGON_MODE_FILL));
    builders.push_back(terrainPipeline(in, VK_POLYGON_MODE_LINE));
    builders.push_back(terrainLodPipeline(in));
  }

  std::vector<std::unique_ptr<rhi::Pipeline>> built = valueOrFatal(rhi::buildPipelines(std::move(builders), in.device));
  RacePipelines pipelines{.basic = std::move(built[0]),
                          .phong = std::move(built[1]),
                          .skybox = std::move(built[2]),
                          .sunQuery = std::move(built[3]),
                          .lensFlare = std::move(built[4]),
                          .ghost = std::move(built[5])};
  if (in.heightmap) {
    pipelines.terrain = std::move(built[6]);
    pipelines.terrainWireframe = std::move(built[7]);
    pipelines.terrainLod = std::move(built[8]);
  }
  return pipelines;
}

} // namespace orvo
