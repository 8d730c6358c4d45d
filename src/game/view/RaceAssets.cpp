#include "RaceAssets.h"

#include "framework/AssetManifest.h"
#include "framework/Cube.h"
#include "framework/Models.h"
#include "game/GameLogger.h"
#include "game/level/LevelData.h"
#include "game/render/TerrainGrid.h"

#include <string_view>
#include <utility>

namespace orvo {

namespace {

template <class T, class... Arguments>
std::shared_ptr<T> uploaded(const rhi::VulkanContext& context, Arguments... arguments) {
  auto model = std::make_shared<T>(arguments...);
  model->init(&context);
  return model;
}

} // namespace

RaceAssets::RaceAssets(std::shared_ptr<rhi::VulkanContext> vulkan, Scene& raceScene, StartupPhases& startup,
                       bool drawsThroughUpscaler)
    : context(std::move(vulkan)), scene(raceScene) {
  // Each step is handed what the steps before it made, so they cannot run out of order.
  meshes = loadModels();
  startup.mark("models");
  std::unique_ptr<RaceTextures> loadedTextures = loadTextures(meshes);
  startup.mark("textures");
  // A pipeline needs only the layouts of the sets it binds, so the race's pipelines (and the
  // upscaler, where the setting draws through it) are compiled on other threads while the shadow
  // map is made and the bake is started; the sets are written meanwhile.
  loadedTextures->buildTextureArray();
  std::future<RacePipelines> racePipelines =
      std::async(std::launch::async, createRacePipelines, pipelineInputs(*loadedTextures));
  if (drawsThroughUpscaler)
    upscaler =
        std::async(std::launch::async, [device = context->getDevice(), format = context->getSwapchain().getFormat()] {
          return std::make_unique<Upscaler>(device, format);
        });
  // The scene's sets are complete before the bake binds them: no set may change while the GPU
  // may still be reading it.
  auto shadows = std::make_unique<ShadowMap>(context, scene);
  scene.setShadowMap(shadows->getImage(), shadows->getSampler());
  // The bake runs on the GPU while the pipelines and the world are made; it is waited for before
  // the first frame.
  startTerrainShadowBake(*loadedTextures, scene.getDescriptor());
  startup.mark("terrain bake");
  if (bake)
    loadedTextures->setTerrainShadow(bake->image());
  pipelines = racePipelines.get();
  textures = std::move(loadedTextures);
  shadowMap = std::move(shadows);
  startup.mark("pipelines");
}

void RaceAssets::finishBake() {
  if (bake)
    terrainShadow = std::move(*bake).finish();
  bake.reset();
}

std::unique_ptr<Upscaler> RaceAssets::takeUpscaler() {
  return upscaler.valid() ? upscaler.get() : nullptr;
}

RaceMeshes RaceAssets::loadModels() const {
  RaceMeshes loaded;
  loaded.cube = uploaded<Cube>(*context);
  loaded.terrainGrid =
      uploaded<TerrainGrid>(*context, level::kMountainGridSize, level::kMountainGridSize, 1.0f, kMountainCellsPerPatch);
  loaded.car = uploaded<Car>(*context);
  loaded.frontLeft = uploaded<FrontLeft>(*context);
  loaded.frontRight = uploaded<FrontRight>(*context);
  loaded.rearLeft = uploaded<RearLeft>(*context);
  loaded.rearRight = uploaded<RearRight>(*context);
  loaded.track = uploaded<Track>(*context);
  loaded.terrain = uploaded<Terrain>(*context);
  loaded.board = uploaded<FirstBoard>(*context);
  loaded.steeringWheel = uploaded<SteeringWheel>(*context);
  loaded.barrier = uploaded<Barrier>(*context);
  loaded.cockpit = uploaded<Cockpit>(*context);
  // Read for its texture only: every board is drawn with the 100 m board's mesh.
  loaded.fiftyMetreBoard = std::make_shared<SecondBoard>();
  return loaded;
}

std::unique_ptr<RaceTextures> RaceAssets::loadTextures(const RaceMeshes& models) const {
  auto loaded = std::make_unique<RaceTextures>(context);
  for (const auto& model : {models.frontLeft, models.car, models.track, models.terrain, models.board,
                            models.fiftyMetreBoard, models.barrier, models.cockpit, models.steeringWheel})
    loaded->loadModelTexture(*model);
  // Each file under the name the texture array and the terrain pipelines know it by.
  constexpr std::pair<std::string_view, const char*> files[] = {
      {assetPath("steering wheel texture 1"), "steering wheel 1"},
      {assetPath("steering wheel texture 2"), "steering wheel 2"},
      {assetPath("steering wheel texture 3"), "steering wheel 3"},
      {assetPath("steering wheel texture 4"), "steering wheel 4"},
      {assetPath("steering wheel texture 5"), "steering wheel 5"},
      {assetPath("steering wheel texture 6"), "steering wheel 6"},
      {assetPath("sun_glow"), "sun_glow"},
      {assetPath("flare_halo"), "flare_halo"},
      {assetPath("flare_ghost"), "flare_ghost"},
      {assetPath("flare_halo_rgb"), "flare_halo_rgb"}};
  for (const auto& [path, name] : files)
    loaded->loadTextureFile(path, name);
  if (!loaded->loadHeightmap(assetPath("heightmap")))
    gameLogger()->error("16-Bit Heightmap konnte nicht geladen werden!");
  loaded->loadTextureFile(assetPath("heightmap texture 7"), "heightmap texture");
  loaded->loadCubemap();
  return loaded;
}

void RaceAssets::startTerrainShadowBake(const RaceTextures& loaded, std::shared_ptr<rhi::Descriptor> sceneSets) {
  // Without its height map there are no mountains to draw or to cast a shadow.
  if (!loaded.hasTexture("heightmap"))
    return;
  bake.emplace(*context, TerrainBakeInputs{.scene = std::move(sceneSets),
                                           .heightmap = loaded.getDescriptor("heightmap"),
                                           .heightmapTexture = loaded.getDescriptor("heightmap texture"),
                                           .grid = meshes.terrainGrid,
                                           .terrainModel = level::mountainModel()});
}

RacePipelineInputs RaceAssets::pipelineInputs(const RaceTextures& loaded) const {
  const bool mountains = loaded.hasTexture("heightmap");
  return {.device = context->getDevice(),
          .colorFormat = context->getSwapchain().getFormat(),
          .scene = scene.getDescriptor(),
          .textureArray = loaded.getTextureArray(),
          .cubemap = loaded.getDescriptor("cubemap"),
          .heightmap = mountains ? loaded.getDescriptor("heightmap") : nullptr,
          .heightmapTexture = loaded.getDescriptor("heightmap texture")};
}

} // namespace orvo
