#pragma once

#include "framework/rhi/Image.h"
#include "framework/rhi/VulkanContext.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace orvo {

// How pixels reach a sampled image: written by the host straight into the image, or copied on the
// GPU from a staging buffer.
enum class UploadPath { HostCopy, Staging };

// The name of the graphics debugger that crashes on host image copies.
inline constexpr std::string_view kToolWithoutHostImageCopy = "NVIDIA Nsight Graphics";

// Host copy when the device has the feature, the format supports host transfers in optimal tiling
// and no attached tool rules it out.
UploadPath chooseUploadPath(bool hostImageCopySupported, VkFormatFeatureFlags2 optimalTilingFeatures,
                            std::span<const std::string> activeToolNames);

// The path for `format` on this device (asks the device for the format's features and the attached
// tools); logs a warning when a tool rules host copy out.
UploadPath uploadPathFor(const rhi::Device& device, VkFormat format);

// "Yes" for host copy, "No" for staging, as the upload log lines show it.
const char* hostImageCopyName(UploadPath path);

// Tightly packed pixels in host memory, rows top to bottom.
struct PixelData {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerPixel = 0;
  const void* pixels = nullptr;

  size_t byteSize() const { return static_cast<size_t>(width) * height * bytesPerPixel; }
};

// The state every uploaded image ends in: read by the shaders of any graphics stage.
inline constexpr rhi::ImageState kShaderReadState{VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                                  VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_SHADER_SAMPLED_READ_BIT,
                                                  VK_PIPELINE_STAGE_2_ALL_GRAPHICS_BIT};

// A sampled 2D image "Texture[name]" with its full mip chain built from the pixels, every level in
// the shader-read state when this returns. Creation failures are fatal.
std::shared_ptr<rhi::Image> uploadTexture(rhi::VulkanContext& context, const PixelData& data, VkFormat format,
                                          std::string_view name, UploadPath path);

// A cube image "Cubemap[cubemap]" of R8G8B8A8 faces in the order +X, -X, +Y, -Y, +Z, -Z, all of
// the same size; every face in the shader-read state when this returns.
std::shared_ptr<rhi::Image> uploadCubemap(rhi::VulkanContext& context, std::span<const PixelData, 6> faces,
                                          UploadPath path);

} // namespace orvo
