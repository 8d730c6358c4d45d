#pragma once

#include "framework/Scene.h"
#include "framework/StartupPhases.h"
#include "framework/rhi/VulkanContext.h"
#include "game/objects/RaceObjects.h"
#include "game/render/QualityProfile.h"
#include "game/render/RacePipelines.h"
#include "game/render/RaceTextures.h"
#include "game/render/ShadowMap.h"
#include "game/render/TerrainBake.h"
#include "game/render/Upscaler.h"

#include <future>
#include <memory>
#include <optional>

namespace orvo {

// What the race is drawn with, made at start-up: the models, their textures, the pipelines, the
// shadow map and the mountains' baked shadow. The pipelines (and the upscaler, where the setting
// draws through it) compile on other threads while the rest is read; the bake runs on the GPU
// until finishBake.
class RaceAssets {
public:
  // `drawsThroughUpscaler`: the setting the run starts with draws at a lower resolution.
  RaceAssets(std::shared_ptr<rhi::VulkanContext> context, Scene& scene, StartupPhases& startup,
             bool drawsThroughUpscaler);

  // Waits for the mountains' shadow, which the first frame reads.
  void finishBake();
  // The upscaler made ahead, once; none when the setting did not ask for one.
  std::unique_ptr<Upscaler> takeUpscaler();

  const RaceMeshes& getMeshes() const { return meshes; }
  const RacePipelines& getPipelines() const { return pipelines; }
  RaceTextures& getTextures() { return *textures; }
  const RaceTextures& getTextures() const { return *textures; }
  ShadowMap& getShadowMap() { return *shadowMap; }
  const ShadowMap& getShadowMap() const { return *shadowMap; }
  const rhi::Image* getTerrainShadow() const { return terrainShadow.get(); }

private:
  RaceMeshes loadModels() const;
  std::unique_ptr<RaceTextures> loadTextures(const RaceMeshes& models) const;
  // Starts baking the mountains' shadow, once; none without the height map.
  void startTerrainShadowBake(const RaceTextures& loaded, std::shared_ptr<rhi::Descriptor> sceneSets);
  // What the race's pipelines bind: the scene's sets and the loaded textures' sets.
  RacePipelineInputs pipelineInputs(const RaceTextures& loaded) const;

  std::shared_ptr<rhi::VulkanContext> context;
  Scene& scene;
  RaceMeshes meshes;
  std::unique_ptr<RaceTextures> textures;
  RacePipelines pipelines;
  std::unique_ptr<ShadowMap> shadowMap;
  std::future<std::unique_ptr<Upscaler>> upscaler;
  std::optional<TerrainShadowBake> bake;
  std::shared_ptr<rhi::Image> terrainShadow;
};

} // namespace orvo
