#pragma once

#include <vulkan/vulkan_core.h>

#include <string_view>

namespace orvo::rhi {

// One shader of a pipeline: a source file compiled at run time for one stage.
struct ShaderInfo {
  std::string_view filePath; // relative to the working directory, e.g. "assets/shaders/basic.vert.glsl"
  VkShaderStageFlagBits stage = VK_SHADER_STAGE_VERTEX_BIT;
  std::string_view entryPoint = "main";
};

} // namespace orvo::rhi
