#pragma once

#include "Device.h"
#include "Error.h"
#include "ShaderInfo.h"
#include "Vulkan.h"

#include <shaderc/shaderc.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::rhi {

// ".glsl" and ".hlsl" decide by themselves; any other extension is decided by the text: a
// "#version nnn" directive means GLSL, an HLSL semantic marker means HLSL, anything else GLSL.
shaderc_source_language detectShaderLanguage(std::string_view filePath, std::string_view source);

// shaderc's kind for a single pipeline stage; empty for values that name no single known stage.
std::optional<shaderc_shader_kind> shaderKindForStage(VkShaderStageFlagBits stage);

// The file's text with every line ended by "\n" (a carriage return stays part of its line); an
// error when it cannot be opened.
std::expected<std::string, Error> readShaderSource(std::string_view filePath);

// Compiles the shader's source file to SPIR-V words for Vulkan 1.4; an error, with the compiler's
// message, when the file cannot be read or compiled. A stage that names no shader kind is a bug in
// the caller and stops the program.
std::expected<std::vector<uint32_t>, Error> compileShader(const ShaderInfo& shader);

// A compiled shader ready for pipeline creation. Owns its module, which is destroyed with it, so
// the modules live exactly as long as the pipeline creation needs them.
struct ShaderStage {
  ShaderInfo shader;
  vk::UniqueShaderModule module;
  VkPipelineShaderStageCreateInfo stageInfo{};
  // Heap-held so that stageInfo.pName stays valid when the stage is moved.
  std::unique_ptr<const std::string> entryPointName;
};

// Compiles every shader in order and creates its module and stage info; the first shader that is
// missing or does not compile is the error. No device, or a shader without a file, is a bug in the
// caller and stops the program.
std::expected<std::vector<ShaderStage>, Error> createShaderStages(const std::vector<ShaderInfo>& shaders,
                                                                  Device* device);

} // namespace orvo::rhi
