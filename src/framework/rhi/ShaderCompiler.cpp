/*
 * Turns shader source files into Vulkan shader modules at run time. createShaderStages goes
 * through its list in order and calls compileShader for each entry, which reads the text, decides
 * its language, hands both to shaderc and copies the SPIR-V words out; those words then become a
 * module and a filled stage info. Trouble with a file, its compilation or its module travels back
 * as an Error, while a caller's mistake such as a null device or an empty path goes to fatalError.
 */
#include "ShaderCompiler.h"

#include "framework/FatalError.h"

#include <fmt/color.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace orvo::rhi {

shaderc_source_language detectShaderLanguage(std::string_view filePath, std::string_view source) {
  // Only the last suffix counts: "basic.vert.glsl" gives ".glsl", while "basic.vert" gives ".vert"
  // and is decided by the text. The comparisons are case-sensitive, so ".HLSL" is decided by the
  // text too.
  const std::string extension = std::filesystem::path(filePath).extension().string();
  if (extension == ".glsl")
    return shaderc_source_language_glsl;
  if (extension == ".hlsl")
    return shaderc_source_language_hlsl;

  // Built on the first call and reused. It is tried before the HLSL markers, so a file with
  // "#version 460" that also contains ": NORMAL" counts as GLSL.
  static const std::regex versionDirective(R"(#version\s+\d{3})", std::regex::ECMAScript);
  if (std::regex_search(source.begin(), source.end(), versionDirective))
    return shaderc_source_language_glsl;
  // Plain substrings, matched with their exact case and spacing. "pos : SV_Target1" is found
  // through ": SV_" although SV_Target1 is not listed, but "pos:SV_Target1" matches none of them.
  constexpr std::array<std::string_view, 8> hlslMarkers{"SV_Position", "SV_Target0", "SV_Depth", "SV_VertexID",
                                                        ": SV_",       ": POSITION", ": NORMAL", ": COLOR0"};
  for (const std::string_view marker : hlslMarkers) {
    if (source.find(marker) != std::string_view::npos)
      return shaderc_source_language_hlsl;
  }
  return shaderc_source_language_glsl;
}

// The switch compares the whole value, not single bits, so vertex | fragment (0x1 | 0x10 = 0x11)
// matches no case and gives nullopt, which compileShader treats as fatal.
std::optional<shaderc_shader_kind> shaderKindForStage(VkShaderStageFlagBits stage) {
  switch (stage) {
  case VK_SHADER_STAGE_VERTEX_BIT:
    return shaderc_vertex_shader;
  case VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT:
    return shaderc_tess_control_shader;
  case VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT:
    return shaderc_tess_evaluation_shader;
  case VK_SHADER_STAGE_GEOMETRY_BIT:
    return shaderc_geometry_shader;
  case VK_SHADER_STAGE_FRAGMENT_BIT:
    return shaderc_fragment_shader;
  case VK_SHADER_STAGE_COMPUTE_BIT:
    return shaderc_compute_shader;
  case VK_SHADER_STAGE_TASK_BIT_EXT:
    return shaderc_task_shader;
  case VK_SHADER_STAGE_MESH_BIT_EXT:
    return shaderc_mesh_shader;
  case VK_SHADER_STAGE_RAYGEN_BIT_KHR:
    return shaderc_raygen_shader;
  case VK_SHADER_STAGE_ANY_HIT_BIT_KHR:
    return shaderc_anyhit_shader;
  case VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR:
    return shaderc_closesthit_shader;
  case VK_SHADER_STAGE_MISS_BIT_KHR:
    return shaderc_miss_shader;
  case VK_SHADER_STAGE_INTERSECTION_BIT_KHR:
    return shaderc_intersection_shader;
  case VK_SHADER_STAGE_CALLABLE_BIT_KHR:
    return shaderc_callable_shader;
  default:
    return std::nullopt;
  }
}

std::expected<std::string, Error> readShaderSource(std::string_view filePath) {
  std::ifstream file{std::string(filePath)};
  if (!file)
    return std::unexpected(Error{.what = fmt::format("Shader {}", filePath),
                                 .message = fmt::format("Failed to open file: {}", errorText(filePath))});
  std::string source;
  std::string line;
  // getline drops the newline, so it is put back here. A last line without one gains it ("a\nb"
  // becomes "a\nb\n"), and an empty file gives an empty string, not an error.
  while (std::getline(file, line)) {
    source += line;
    source += '\n';
  }
  return source;
}

namespace {

// shaderc's C handles, released on every path out of compileShader.
struct CompilerDeleter {
  void operator()(shaderc_compiler_t compiler) const { shaderc_compiler_release(compiler); }
};
struct OptionsDeleter {
  void operator()(shaderc_compile_options_t options) const { shaderc_compile_options_release(options); }
};
struct ResultDeleter {
  void operator()(shaderc_compilation_result_t result) const { shaderc_result_release(result); }
};

// An included file's name and text, kept alive until shaderc releases the include result.
struct IncludedFile {
  std::string name;
  std::string text;
  // Holds pointers into name and text, so the object must not be moved or its strings changed once
  // this is filled.
  shaderc_include_result result{};
};

// `#include "file"` is found beside the file that includes it. A file that cannot be read comes
// back with an empty name and the reason as its text, which shaderc reports as the error.
shaderc_include_result* resolveInclude(void*, const char* requested, int, const char* requesting, size_t) {
  // A raw new, because ownership passes through shaderc's C interface and comes back in
  // releaseInclude.
  auto* file = new IncludedFile;
  const std::filesystem::path path = std::filesystem::path(requesting).parent_path() / requested;
  if (std::ifstream in{path}) {
    file->name = path.string();
    file->text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    file->text = fmt::format("cannot open the included file {}", path.string());
  }
  // Filled last, since assigning the strings earlier could still move their buffers. The final
  // member is user_data, which leads releaseInclude back to the owning object.
  file->result = {file->name.data(), file->name.size(), file->text.data(), file->text.size(), file};
  return &file->result;
}

// The result is itself a member of the object being deleted, so nothing may read it after this.
void releaseInclude(void*, shaderc_include_result* result) {
  delete static_cast<IncludedFile*>(result->user_data);
}

} // namespace

std::expected<std::vector<uint32_t>, Error> compileShader(const ShaderInfo& shader) {
  const auto read = readShaderSource(shader.filePath);
  if (!read)
    return std::unexpected(read.error());
  const std::string& source = *read;
  // shaderc wants a null-terminated name and a string_view does not promise one, hence the copy.
  const std::string filePath(shader.filePath);

  const std::unique_ptr<shaderc_compile_options, OptionsDeleter> options(shaderc_compile_options_initialize());
  shaderc_compile_options_set_source_language(options.get(), detectShaderLanguage(shader.filePath, source));
  shaderc_compile_options_set_target_env(options.get(), shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_4);
  shaderc_compile_options_set_include_callbacks(options.get(), resolveInclude, releaseInclude, nullptr);

  const auto kind = shaderKindForStage(shader.stage);
  if (!kind)
    fatalError("Unknown shader kind for stage: {}", vk::to_string(static_cast<vk::ShaderStageFlagBits>(shader.stage)));

  const std::unique_ptr<shaderc_compiler, CompilerDeleter> compiler(shaderc_compiler_initialize());
  // The file path is passed as the input name: shaderc puts it in its messages and gives it to
  // resolveInclude as the requester of top-level includes.
  const std::unique_ptr<shaderc_compilation_result, ResultDeleter> result(shaderc_compile_into_spv(
      compiler.get(), source.data(), source.size(), *kind, filePath.c_str(), "main", options.get()));
  // The null check comes first because the status query needs a result object.
  if (!result || shaderc_result_get_compilation_status(result.get()) != shaderc_compilation_status_success) {
    const std::string message = result ? shaderc_result_get_error_message(result.get()) : "no compilation result";
    return std::unexpected(
        Error{.what = fmt::format("Shader {}", filePath),
              .message = fmt::format("Failed to compile shader ({}): {}", filePath, errorText(message))});
  }

  // shaderc reports the length in bytes, so 1024 bytes become 256 words. They are copied because
  // the buffer belongs to the result, which is released on return.
  const auto* words = reinterpret_cast<const uint32_t*>(shaderc_result_get_bytes(result.get()));
  return std::vector<uint32_t>(words, words + shaderc_result_get_length(result.get()) / sizeof(uint32_t));
}

// On an early return the stages built so far go away with the local vector, and their modules with
// them.
std::expected<std::vector<ShaderStage>, Error> createShaderStages(const std::vector<ShaderInfo>& shaders,
                                                                  Device* device) {
  if (device == nullptr)
    fatalError("Device is null");

  const vk::Device vkDevice(device->getHandle());
  std::vector<ShaderStage> stages;
  stages.reserve(shaders.size());
  for (size_t i = 0; i < shaders.size(); ++i) {
    const ShaderInfo& shader = shaders[i];
    if (shader.filePath.empty())
      fatalError("ShaderInfo with index {} didn't specify filePath.", i);
    if (!std::filesystem::exists(std::filesystem::path(shader.filePath)))
      return std::unexpected(
          Error{.what = fmt::format("Shader {}", shader.filePath),
                .message = fmt::format("The specified shader file ({}) does not exist.", errorText(shader.filePath))});

    const auto code = compileShader(shader);
    if (!code)
      return std::unexpected(code.error());
    vk::ShaderModule module;
    try {
      // Vulkan takes the code size in bytes while size() counts words: 256 words are passed as
      // 1024. Vulkan-Hpp throws on failure, and the catch below turns that into an Error with the
      // VkResult kept.
      module = vkDevice.createShaderModule({{}, code->size() * sizeof(uint32_t), code->data()});
    } catch (const vk::SystemError& error) {
      return std::unexpected(Error{.what = fmt::format("Shader {}", shader.filePath),
                                   .result = static_cast<VkResult>(error.code().value()),
                                   .message = fmt::format("Failed to create the shader module of {}: {}",
                                                          shader.filePath, errorText(error.what()))});
    }
    // The stage owns the module from here but keeps only a plain device handle for destroying it,
    // so the device must outlive the stages.
    ShaderStage stage{.shader = shader,
                      .module = vk::UniqueShaderModule(module, vkDevice),
                      .entryPointName = std::make_unique<const std::string>(shader.entryPoint)};
    device->setDebugName(VK_OBJECT_TYPE_SHADER_MODULE, reinterpret_cast<uint64_t>(static_cast<VkShaderModule>(module)),
                         shader.filePath);
    // Filled after the stage exists, because pName points into the stage's own copy of the entry
    // point name.
    stage.stageInfo = {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                       .stage = shader.stage,
                       .module = module,
                       .pName = stage.entryPointName->c_str()};
    stages.push_back(std::move(stage));
    spdlog::debug("Compiled shader: {}", fmt::format(fmt::fg(fmt::color::light_gray), "{}", shader.filePath));
  }
  return stages;
}

} // namespace orvo::rhi
