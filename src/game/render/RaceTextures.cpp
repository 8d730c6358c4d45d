/*
 * Uploads the race's textures, keeps their images by name and makes the descriptors that bind
 * them: a set for each texture and one array for the texture slots. Flat textures go through
 * loadTexture, which widens the pixels where needed, uploads them and stores the image and its
 * descriptor; the sky cube has a path of its own. Load the textures first, then call
 * buildTextureArray, and setTerrainShadow only after that. A texture loaded later reaches the
 * array at its next rewrite.
 */
#include "RaceTextures.h"

#include "TextureSlots.h"
#include "TextureUpload.h"
#include "framework/AssetManifest.h"
#include "framework/TextureFile.h"
#include "framework/FatalError.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <array>
#include <vector>

namespace orvo {

namespace {

// One filter serves for magnifying, minifying and the step between mip levels. A maxLod of 0 keeps
// sampling at the base level, while 16 lets the smaller levels be used. Anisotropy needs the
// device's samplerAnisotropy feature.
VkSamplerCreateInfo samplerInfo(VkFilter filter, VkSamplerAddressMode addressMode, bool anisotropic, float maxLod) {
  return {.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO,
          .magFilter = filter,
          .minFilter = filter,
          .mipmapMode = filter == VK_FILTER_LINEAR ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST,
          .addressModeU = addressMode,
          .addressModeV = addressMode,
          .addressModeW = addressMode,
          .mipLodBias = 0.0f,
          .anisotropyEnable = anisotropic ? VK_TRUE : VK_FALSE,
          .maxAnisotropy = anisotropic ? 8.0f : 1.0f,
          .compareEnable = VK_FALSE,
          .compareOp = VK_COMPARE_OP_ALWAYS,
          .minLod = 0.0f,
          .maxLod = maxLod,
          .borderColor = VK_BORDER_COLOR_INT_OPAQUE_BLACK};
}

// Opaque RGBA from one to three 8-bit channels (grey, grey and alpha, or RGB).
std::vector<uint8_t> widenToRgba(const uint8_t* pixels, size_t pixelCount, int32_t channels) {
  std::vector<uint8_t> rgba(pixelCount * 4);
  for (size_t i = 0; i < pixelCount; ++i) {
    const uint8_t* in = pixels + i * static_cast<size_t>(channels);
    uint8_t* out = rgba.data() + i * 4;
    // Two channels mean grey and alpha, and that alpha is kept: (200, 128) becomes (200, 200, 200,
    // 128). A single 200 becomes (200, 200, 200, 255).
    const bool colour = channels >= 3;
    out[0] = in[0];
    out[1] = colour ? in[1] : in[0];
    out[2] = colour ? in[2] : in[0];
    out[3] = channels == 2 ? in[1] : 255;
  }
  return rgba;
}

} // namespace

// The texture samplers differ only in anisotropy, index 1 having it, as textureSampler expects.
// The cube and terrain shadow samplers clamp, so a read past an edge doesn't wrap round to the
// opposite side.
RaceTextures::RaceTextures(std::shared_ptr<rhi::VulkanContext> vulkanContext) : context(std::move(vulkanContext)) {
  const auto device = context->getDevice();
  for (const bool anisotropic : {false, true})
    textureSamplers[anisotropic ? 1 : 0] = std::make_unique<rhi::Sampler>(
        device, samplerInfo(VK_FILTER_LINEAR, VK_SAMPLER_ADDRESS_MODE_REPEAT, anisotropic, 16.0f));
  cubeSampler = std::make_unique<rhi::Sampler>(
      device, samplerInfo(VK_FILTER_LINEAR, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE, false, 0.0f));
  terrainShadowSampler = std::make_unique<rhi::Sampler>(
      device, samplerInfo(VK_FILTER_NEAREST, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE, false, 0.0f));
}

const rhi::Sampler& RaceTextures::textureSampler(bool anisotropic) const {
  return *textureSamplers[anisotropic ? 1 : 0];
}

// The binding has no immutable sampler, which lets writeSingleTexture put a different one into the
// same set later, as setAnisotropicScenery does.
std::shared_ptr<rhi::Descriptor> RaceTextures::singleTextureDescriptor(const rhi::Image& image,
                                                                       VkSampler sampler) const {
  auto descriptor = rhi::Descriptor::create(
      {.bindings = {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_ALL_GRAPHICS, nullptr}},
       .setCount = 1,
       .name = "TextureDescriptor",
       .device = context->getDevice()});
  if (!descriptor)
    fatalError("Failed to create a texture descriptor: {}", descriptor.error().message);
  writeSingleTexture(**descriptor, image, sampler);
  return *descriptor;
}

// Overwrites set 0 in place, so whoever holds the descriptor gets the change. The layout given
// here is a promise: the image has to be in it when a shader samples the set.
void RaceTextures::writeSingleTexture(const rhi::Descriptor& descriptor, const rhi::Image& image,
                                      VkSampler sampler) const {
  const VkDescriptorImageInfo imageInfo{sampler, image.getImageView(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  const VkWriteDescriptorSet write{.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                   .dstSet = descriptor.getSet(0),
                                   .dstBinding = 0,
                                   .descriptorCount = 1,
                                   .descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
                                   .pImageInfo = &imageInfo};
  vkUpdateDescriptorSets(context->getDevice()->getHandle(), 1, &write, 0, nullptr);
}

// Vulkan forbids rewriting such a set while submitted work still uses it, so the GPU has to be
// idle here. The cube isn't in textures and keeps its own sampler.
void RaceTextures::setAnisotropicScenery(bool on, const rhi::GpuIdle&) {
  if (on == anisotropicScenery)
    return;
  anisotropicScenery = on;
  for (const auto& [name, image] : textures)
    writeSingleTexture(*textureDescriptors.at(name), *image, textureSampler(anisotropicScenery).getHandle());
  if (textureArray)
    writeTextureArray();
}

// Pixels for the RGBA format are widened if they have fewer than four channels. The height map's
// samples go through as they are, at 1 channel times 2 bytes a pixel.
void RaceTextures::loadTexture(int32_t width, int32_t height, int32_t channels, const void* pixels, std::string name,
                               VkFormat format, int32_t bytesPerChannel) {
  // Declared outside the branch because pixels may point into it until the upload is done.
  std::vector<uint8_t> widened;
  if (format == VK_FORMAT_R8G8B8A8_UNORM && channels < 4) {
    widened = widenToRgba(static_cast<const uint8_t*>(pixels), static_cast<size_t>(width) * height, channels);
    pixels = widened.data();
    channels = 4;
  }
  const PixelData data{.width = static_cast<uint32_t>(width),
                       .height = static_cast<uint32_t>(height),
                       .bytesPerPixel = static_cast<uint32_t>(channels * bytesPerChannel),
                       .pixels = pixels};
  const UploadPath path = uploadPathFor(*context->getDevice(), format);
  auto image = uploadTexture(*context, data, format, name, path);
  // Loading a name again replaces both entries. Every name in textures needs a descriptor here,
  // because setAnisotropicScenery looks it up with at, which throws when there is none.
  textureDescriptors.insert_or_assign(name,
                                      singleTextureDescriptor(*image, textureSampler(anisotropicScenery).getHandle()));
  textures.insert_or_assign(name, std::move(image));
  spdlog::debug("Loaded texture: {} [HostImageCopy={}]", name, hostImageCopyName(path));
}

void RaceTextures::loadModelTexture(const Model& model) {
  loadTexture(model.getTextureWidth(), model.getTextureHeight(), model.getTextureChannels(),
              model.getTexturePixels().data(), model.getTextureName(), VK_FORMAT_R8G8B8A8_UNORM, 1);
}

void RaceTextures::loadTextureFile(const std::filesystem::path& path, std::string name) {
  // The orvo:: is needed: inside the class the plain name finds this method and not the free
  // function.
  const TextureFile file = orvo::loadTextureFile(path, 4);
  loadTexture(file.width, file.height, file.channels, file.pixels.get(), std::move(name), VK_FORMAT_R8G8B8A8_UNORM, 1);
}

// Returns false and stores nothing when the file yields no height map, so the "heightmap" entries
// can't be counted on then.
bool RaceTextures::loadHeightmap(const std::filesystem::path& path) {
  const auto heightmap = loadHeightmapFile(path);
  if (!heightmap)
    return false;
  loadTexture(heightmap->width, heightmap->height, 1, heightmap->samples.get(), "heightmap", VK_FORMAT_R16_UNORM, 2);
  return true;
}

// faces owns the decoded pixels that the entries of pixels point into, so it has to live until
// uploadCubemap has run.
void RaceTextures::loadCubemap() {
  std::array<TextureFile, 6> faces;
  std::array<PixelData, 6> pixels;
  // +X, -X, +Y, -Y, +Z, -Z: the order Vulkan reads a cube's layers in.
  constexpr std::array<std::string_view, 6> faceFiles{assetPath("cubemap9 texture 1"), assetPath("cubemap9 texture 2"),
                                                      assetPath("cubemap9 texture 3"), assetPath("cubemap9 texture 4"),
                                                      assetPath("cubemap9 texture 5"), assetPath("cubemap9 texture 6")};
  for (int j = 1; j <= 6; ++j) {
    const std::string_view path = faceFiles[static_cast<size_t>(j - 1)];
    TextureFile& face = faces[static_cast<size_t>(j - 1)];
    face = orvo::loadTextureFile(path, 4);
    face.name = fmt::format("cubemap texture {}", j);
    spdlog::info("tex {}: {}x{} channels={}", j, face.width, face.height, face.channels);
    // The six layers of a cube image share one size and format, so a face that differs can't go
    // in. The first face is compared with itself and passes.
    if (face.width != faces[0].width || face.height != faces[0].height || face.channels != faces[0].channels)
      fatalError(fmt::format("The sky face {} is {}x{} with {} channels, but the first face is {}x{} with {}", path,
                             face.width, face.height, face.channels, faces[0].width, faces[0].height,
                             faces[0].channels));
    pixels[static_cast<size_t>(j - 1)] = {.width = static_cast<uint32_t>(face.width),
                                          .height = static_cast<uint32_t>(face.height),
                                          .bytesPerPixel = static_cast<uint32_t>(face.channels),
                                          .pixels = face.pixels.get()};
  }
  const UploadPath path = uploadPathFor(*context->getDevice(), VK_FORMAT_R8G8B8A8_UNORM);
  auto cube = uploadCubemap(*context, pixels, path);
  textureDescriptors.insert_or_assign("cubemap", singleTextureDescriptor(*cube, cubeSampler->getHandle()));
  cubemaps.insert_or_assign("cubemap", std::move(cube));
  spdlog::debug("Loaded texture: {} [HostImageCopy={}]", "cubemap", hostImageCopyName(path));
}

// Makes the set with room for kTextureSlotCount textures and fills it from those loaded so far.
// Later changes rewrite this same set, so its holders needn't fetch it again.
void RaceTextures::buildTextureArray() {
  auto descriptor = rhi::Descriptor::create({.bindings = {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
                                                           kTextureSlotCount, VK_SHADER_STAGE_ALL_GRAPHICS, nullptr}},
                                             .setCount = 1,
                                             .name = "TextureArrayDescriptor",
                                             .device = context->getDevice()});
  if (!descriptor)
    fatalError("Failed to create the texture array: {}", descriptor.error().message);
  textureArray = *descriptor;
  writeTextureArray();
}

// Keeps only the view, so the image must outlive its use in the array. The view is stored because
// each later rewrite of the array needs it again. buildTextureArray must have run before.
void RaceTextures::setTerrainShadow(const rhi::Image& terrainShadow) {
  terrainShadowView = terrainShadow.getImageView();
  writeTextureArray();
}

// Rewrites the slots together from the present images, samplers and terrain shadow view, so none
// lags behind. The single write reads kTextureSlotCount elements, which entries must supply in
// full.
void RaceTextures::writeTextureArray() const {
  std::map<std::string, VkImageView, std::less<>> views;
  for (const auto& [name, image] : textures)
    views.emplace(name, image->getImageView());
  // The car's own textures stay anisotropic whatever the scenery's filtering: its nose is seen at a
  // slant right before the eye, and its stripes blur without.
  const auto entries = textureArrayEntries(views,
                                           {.car = textureSampler(true).getHandle(),
                                            .scenery = textureSampler(anisotropicScenery).getHandle(),
                                            .terrainShadow = terrainShadowSampler->getHandle()},
                                           terrainShadowView);
  const VkWriteDescriptorSet write{.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                                   .dstSet = textureArray->getSet(0),
                                   .dstBinding = 0,
                                   .dstArrayElement = 0,
                                   .descriptorCount = kTextureSlotCount,
                                   .descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
                                   .pImageInfo = entries.data()};
  vkUpdateDescriptorSets(context->getDevice()->getHandle(), 1, &write, 0, nullptr);
}

} // namespace orvo
