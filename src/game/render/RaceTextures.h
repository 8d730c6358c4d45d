#pragma once

#include "framework/Model.h"
#include "framework/rhi/Descriptor.h"
#include "framework/rhi/GpuIdle.h"
#include "framework/rhi/Image.h"
#include "framework/rhi/Sampler.h"
#include "framework/rhi/VulkanContext.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace orvo {

// Every image the race samples: the 2D textures with a one-texture descriptor each, the sky cube,
// and the 32-slot texture array the objects and the lens flare index by slot.
class RaceTextures {
public:
  explicit RaceTextures(std::shared_ptr<rhi::VulkanContext> context);

  // Uploads `pixels` (width x height x channels samples of bytesPerChannel bytes) as a mip-mapped
  // texture with its own descriptor, filed under `name`; a texture of the same name is replaced.
  // Fewer than four 8-bit channels for an RGBA format are widened to opaque RGBA first.
  void loadTexture(int32_t width, int32_t height, int32_t channels, const void* pixels, std::string name,
                   VkFormat format, int32_t bytesPerChannel);
  // The model's embedded base-colour texture under the model's texture name.
  void loadModelTexture(const Model& model);
  // An image file read with four channels, under `name`. A missing or undecodable file is fatal.
  void loadTextureFile(const std::filesystem::path& path, std::string name);
  // The 16-bit height map as the one-channel texture "heightmap"; false (and nothing uploaded)
  // when the file cannot be decoded.
  bool loadHeightmap(const std::filesystem::path& path);
  // The six sky faces as "cubemap". Faces that differ from the first in size are fatal, naming
  // the face file.
  void loadCubemap();
  // Makes the texture array and writes it from the slot table, with the fallback texture in the
  // terrain shadow's slot until setTerrainShadow.
  void buildTextureArray();
  // Shows the baked terrain shadow in its slot. No recorded frame may use the array yet.
  void setTerrainShadow(const rhi::Image& terrainShadow);
  // Whether the scenery's textures and the sky are filtered anisotropically (8x, the default) or
  // trilinearly; the car's own textures always are. Every set that samples them is rewritten, so no
  // recorded frame may still use them.
  void setAnisotropicScenery(bool on, const rhi::GpuIdle& gpuIdle);
  bool isAnisotropicScenery() const { return anisotropicScenery; }

  bool hasTexture(const std::string& name) const { return textures.contains(name); }
  const std::shared_ptr<rhi::Image>& getTexture(const std::string& name) const { return textures.at(name); }
  const std::shared_ptr<rhi::Image>& getCubemap() const { return cubemaps.at("cubemap"); }
  // The one-texture descriptor of a 2D texture or of "cubemap".
  const std::shared_ptr<rhi::Descriptor>& getDescriptor(const std::string& name) const {
    return textureDescriptors.at(name);
  }
  const std::shared_ptr<rhi::Descriptor>& getTextureArray() const { return textureArray; }

private:
  // Repeating and mip-mapped for every 2D texture and the array's colour slots: trilinear, or
  // anisotropic.
  const rhi::Sampler& textureSampler(bool anisotropic) const;
  std::shared_ptr<rhi::Descriptor> singleTextureDescriptor(const rhi::Image& image, VkSampler sampler) const;
  void writeSingleTexture(const rhi::Descriptor& descriptor, const rhi::Image& image, VkSampler sampler) const;
  void writeTextureArray() const;

  std::shared_ptr<rhi::VulkanContext> context;
  std::map<std::string, std::shared_ptr<rhi::Image>> textures;
  std::map<std::string, std::shared_ptr<rhi::Image>> cubemaps;
  std::map<std::string, std::shared_ptr<rhi::Descriptor>> textureDescriptors;
  // Trilinear, then anisotropic (see textureSampler).
  std::array<std::unique_ptr<rhi::Sampler>, 2> textureSamplers;
  // The sky cube's, clamped to the edge and level 0 only, never anisotropic: the cube has no
  // smaller levels to gain from it, and where a pixel's neighbours fall on another face the
  // direction's derivatives jump, which spread the anisotropic taps across the face and drew a
  // dotted line along every edge of the cube.
  std::unique_ptr<rhi::Sampler> cubeSampler;
  bool anisotropicScenery = true;
  // Clamped and unfiltered: the baked depth, which the shaders filter themselves.
  std::unique_ptr<rhi::Sampler> terrainShadowSampler;
  VkImageView terrainShadowView = VK_NULL_HANDLE;
  std::shared_ptr<rhi::Descriptor> textureArray;
};

} // namespace orvo
