#pragma once

#include "framework/rhi/Vulkan.h"

#include <string>

namespace orvo::test {

// The folder of the shaders the GPU tests build their pipelines from.
inline const std::string kShaderDir = ORVO_TEST_SHADER_DIR;

// A colour attachment written whole, without blending.
inline constexpr VkPipelineColorBlendAttachmentState kOpaqueBlend{
    .blendEnable = VK_FALSE,
    .colorWriteMask =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT};

} // namespace orvo::test
