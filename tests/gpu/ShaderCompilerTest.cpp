/*
 * Follows a shader from a file on disk to a Vulkan stage: reading the text, telling GLSL from
 * HLSL, mapping the stage to a shaderc kind, compiling to SPIR-V and filling the stage
 * create-infos. Tests that need special text write it into a folder of their own through the
 * fixture, while the others use the shaders in kShaderDir. Failures come in two kinds. A file that
 * is missing or does not compile is returned as an error, whereas a wrong call, such as one with a
 * null device, ends the process and is checked with death tests.
 */
#include "framework/rhi/ShaderCompiler.h"

#include "GpuTestContext.h"
#include "TestShaders.h"

#include <gtest/gtest.h>

#include <array>
#include <expected>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <unistd.h>

namespace orvo::rhi {
namespace {

using test::testDevice;

using test::kShaderDir;
// The first word of every SPIR-V module, so finding it at the front shows that the words are a
// module in the host's byte order.
constexpr uint32_t spirvMagic = 0x07230203;

// A folder of shader files written by the test and removed afterwards.
class ShaderFiles : public testing::Test {
protected:
  // The process id and the test's name keep runs and tests that execute in parallel out of each
  // other's folders. The current test info is available here because gtest sets it before calling
  // SetUp.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("orvo-shaders-" + std::to_string(getpid()) + "-" +
                                                    testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Binary mode keeps the line ends exactly as given. The temporary stream is closed at the end of
  // its statement, so the file is complete before its path is returned.
  std::string write(const std::string& name, const std::string& text) const {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // Set by SetUp. Tests also build paths in it for files they never write, to get names that
  // surely do not exist.
  std::filesystem::path dir;
};

// A path ending in .glsl or .hlsl settles the language whatever the text says. For other paths the
// text decides: a version directive means GLSL, an HLSL semantic means HLSL, and neither means
// GLSL. The sources are fragments because nothing here compiles them.
TEST(ShaderLanguage, ExtensionDecidesFirstThenTheText) {
  struct Case {
    const char* path;
    const char* source;
    shaderc_source_language language;
  };
  constexpr auto glsl = shaderc_source_language_glsl;
  constexpr auto hlsl = shaderc_source_language_hlsl;
  const std::array<Case, 13> cases{{
      {"a/basic.vert.glsl", "float4 main() : SV_Position", glsl}, // the extension wins over the text
      {"a/basic.vert.hlsl", "#version 460", hlsl},
      {"basic.vert", "#version 460\nvoid main() {}", glsl},
      {"basic.vert", "// header\n#version   450 core\n", glsl}, // anywhere, any whitespace
      {"basic.vert", "#version 46", glsl},                      // too short for a version, no marker either
      {"basic.vert", "float4 main() : SV_Target0 {}", hlsl},
      {"basic.frag", "float d : SV_Depth;", hlsl},
      {"basic.vert", "uint id : SV_VertexID", hlsl},
      {"basic.vert", "float4 p : SV_Position", hlsl},
      {"basic.vert", "float3 n : NORMAL;", hlsl},
      {"basic.vert", "float4 c : COLOR0;", hlsl},
      {"basic.vert", "void main() { gl_Position = vec4(0.0); }", glsl},
      {"basic.GLSL", "float4 x : POSITION;", hlsl}, // extensions are case-sensitive
  }};
  for (const Case& c : cases)
    EXPECT_EQ(detectShaderLanguage(c.path, c.source), c.language) << c.path << ": " << c.source;
}

TEST(ShaderKind, EveryStageHasItsKind) {
  // Adding a row means raising the count too. Too small a count does not compile, but too large a
  // one leaves zeroed pairs that the loop would test as well.
  const std::array<std::pair<VkShaderStageFlagBits, shaderc_shader_kind>, 14> cases{{
      {VK_SHADER_STAGE_VERTEX_BIT, shaderc_vertex_shader},
      {VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT, shaderc_tess_control_shader},
      {VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT, shaderc_tess_evaluation_shader},
      {VK_SHADER_STAGE_GEOMETRY_BIT, shaderc_geometry_shader},
      {VK_SHADER_STAGE_FRAGMENT_BIT, shaderc_fragment_shader},
      {VK_SHADER_STAGE_COMPUTE_BIT, shaderc_compute_shader},
      {VK_SHADER_STAGE_TASK_BIT_EXT, shaderc_task_shader},
      {VK_SHADER_STAGE_MESH_BIT_EXT, shaderc_mesh_shader},
      {VK_SHADER_STAGE_RAYGEN_BIT_KHR, shaderc_raygen_shader},
      {VK_SHADER_STAGE_ANY_HIT_BIT_KHR, shaderc_anyhit_shader},
      {VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR, shaderc_closesthit_shader},
      {VK_SHADER_STAGE_MISS_BIT_KHR, shaderc_miss_shader},
      {VK_SHADER_STAGE_INTERSECTION_BIT_KHR, shaderc_intersection_shader},
      {VK_SHADER_STAGE_CALLABLE_BIT_KHR, shaderc_callable_shader},
  }};
  for (const auto& [stage, kind] : cases)
    EXPECT_EQ(shaderKindForStage(stage), kind) << vk::to_string(static_cast<vk::ShaderStageFlagBits>(stage));
  // This is a mask of several stages, not a single one, so no kind fits it.
  EXPECT_EQ(shaderKindForStage(VK_SHADER_STAGE_ALL_GRAPHICS), std::nullopt);
  // A real single stage for which shaderc has no kind. The death test below uses it to show that
  // compileShader treats the empty result as fatal.
  EXPECT_EQ(shaderKindForStage(VK_SHADER_STAGE_SUBPASS_SHADING_BIT_HUAWEI), std::nullopt);
}

TEST_F(ShaderFiles, SourceKeepsCarriageReturnsAndEndsEveryLine) {
  // The carriage return stays and the unfinished last line gains a newline. A newline already
  // there is not doubled, and an empty file has no line to end, so it stays empty.
  EXPECT_EQ(readShaderSource(write("crlf.glsl", "a\r\nb")), "a\r\nb\n");
  EXPECT_EQ(readShaderSource(write("lf.glsl", "a\n\nb\n")), "a\n\nb\n");
  EXPECT_EQ(readShaderSource(write("empty.glsl", "")), "");
}

TEST_F(ShaderFiles, CompilesByDetectedLanguage) {
  const std::array<std::pair<const char*, const char*>, 3> sources{{
      // GLSL by its version directive.
      {"versioned.vert", "#version 460\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n"},
      // HLSL by its marker; the same text would not compile as GLSL.
      {"marked.vert", "// writes SV_Target0 nowhere\n"
                      "float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }\n"},
      // CRLF line ends survive the rebuild of the source.
      {"crlf.vert.glsl", "#version 460\r\nvoid main() {\r\n  gl_Position = vec4(1.0);\r\n}\r\n"},
  }};
  for (const auto& [name, text] : sources) {
    const std::string path = write(name, text);
    const auto words = compileShader({.filePath = path, .stage = VK_SHADER_STAGE_VERTEX_BIT, .entryPoint = "main"});
    // The two ASSERTs guard what follows: an error has no words to look at, and front() on an
    // empty vector is undefined.
    ASSERT_TRUE(words) << name << ": " << words.error().message;
    ASSERT_FALSE(words->empty()) << name;
    EXPECT_EQ(words->front(), spirvMagic) << name;
  }
}

TEST(ShaderStages, FollowTheOrderOfTheShaders) {
  const std::string vertex = kShaderDir + "/triangle.vert.glsl";
  const std::string fragment = kShaderDir + "/triangle.frag.glsl";
  // The fragment shader comes first, against the order of the pipeline, so stages sorted by type
  // would be noticed.
  const std::vector<ShaderInfo> shaders{{fragment, VK_SHADER_STAGE_FRAGMENT_BIT, "main"},
                                        {vertex, VK_SHADER_STAGE_VERTEX_BIT, "main"}};
  auto created = createShaderStages(shaders, testDevice().get());
  ASSERT_TRUE(created) << created.error().message;
  std::vector<ShaderStage> stages = std::move(*created);
  ASSERT_EQ(stages.size(), 2u);
  // Moving the stages must not invalidate the entry point names their create-infos point to.
  const std::vector<ShaderStage> moved = std::move(stages);
  EXPECT_EQ(moved[0].stageInfo.stage, VK_SHADER_STAGE_FRAGMENT_BIT);
  EXPECT_EQ(moved[1].stageInfo.stage, VK_SHADER_STAGE_VERTEX_BIT);
  for (size_t i = 0; i < moved.size(); ++i) {
    EXPECT_EQ(moved[i].shader.filePath, shaders[i].filePath);
    // Checked before the comparison below, which two null handles would also pass. The create-info
    // holds only the raw handle, while the stage's module member is the object it must agree with.
    EXPECT_NE(moved[i].stageInfo.module, VK_NULL_HANDLE);
    EXPECT_EQ(moved[i].stageInfo.module, static_cast<VkShaderModule>(*moved[i].module));
    // Compares the characters behind the pointer, not the pointer itself.
    EXPECT_STREQ(moved[i].stageInfo.pName, "main");
  }
}

// A shader that is missing or does not compile is the caller's to report: it comes back as an
// error naming the file, with the compiler's own message.
TEST_F(ShaderFiles, UnreadableOrBrokenShadersComeBackAsErrorsNamingTheFile) {
  struct Case {
    const char* what;
    // The two functions under test return different values on success, so each case reduces its
    // result to success or an Error and one loop can check them all.
    std::function<std::expected<void, Error>()> run;
    const char* message;
  };
  const std::string vertex = kShaderDir + "/triangle.vert.glsl";
  const std::string broken = kShaderDir + "/broken.frag.glsl";
  const std::string missing = (dir / "missing.vert.glsl").string();
  const std::string gone = (dir / "gone.frag.glsl").string();
  // The returned lambda copies the ShaderInfo: the ones passed in are temporaries that are gone by
  // the time run() is called.
  const auto compiled = [](const ShaderInfo& shader) {
    return [shader]() -> std::expected<void, Error> {
      if (auto words = compileShader(shader); !words)
        return std::unexpected(words.error());
      return {};
    };
  };
  // The messages are POSIX extended patterns, searched for anywhere in the text, so literal
  // parentheses and dots are escaped.
  const Case cases[] = {
      {"a compile error", compiled({broken, VK_SHADER_STAGE_FRAGMENT_BIT, "main"}),
       "Failed to compile shader \\(.*broken\\.frag\\.glsl\\): .*undeclaredColor"},
      {"a file that cannot be opened", compiled({missing, VK_SHADER_STAGE_VERTEX_BIT, "main"}),
       "Failed to open file: .*missing\\.vert\\.glsl"},
      {"a stage's file gone",
       [&]() -> std::expected<void, Error> {
         // The first shader is valid, so the error has to name the second one.
         auto stages = createShaderStages(
             {{vertex, VK_SHADER_STAGE_VERTEX_BIT, "main"}, {gone, VK_SHADER_STAGE_FRAGMENT_BIT, "main"}},
             testDevice().get());
         if (!stages)
           return std::unexpected(stages.error());
         return {};
       },
       "The specified shader file \\(.*gone\\.frag\\.glsl.*\\) does not exist\\."},
  };
  for (const Case& c : cases) {
    const auto result = c.run();
    // Stops the test here, since reading error() from a result that succeeded is undefined.
    ASSERT_FALSE(result) << c.what;
    EXPECT_TRUE(std::regex_search(result.error().message, std::regex(c.message, std::regex::extended)))
        << c.what << ": " << result.error().message;
    EXPECT_EQ(result.error().result, VK_SUCCESS) << c.what << ": no Vulkan call failed";
  }
}

using ShaderFilesDeathTest = ShaderFiles;

// gtest runs suites whose names end in DeathTest before the others, hence the alias of the
// fixture.
TEST_F(ShaderFilesDeathTest, StagesWithoutAKindAreFatal) {
  // The file exists and compiles as a vertex shader, which leaves the stage as the only reason to
  // die.
  const std::string path = kShaderDir + "/triangle.vert.glsl";
  EXPECT_DEATH((void)compileShader({path, VK_SHADER_STAGE_SUBPASS_SHADING_BIT_HUAWEI, "main"}),
               "Unknown shader kind for stage: .*SubpassShadingHUAWEI");
}

TEST_F(ShaderFilesDeathTest, StageCreationWithoutADeviceOrAFileNameIsFatal) {
  const std::string vertex = kShaderDir + "/triangle.vert.glsl";
  // EXPECT_DEATH runs the call in a child process and matches the pattern against its stderr, so
  // the test itself carries on to the second case.
  EXPECT_DEATH((void)createShaderStages({{vertex, VK_SHADER_STAGE_VERTEX_BIT, "main"}}, nullptr), "Device is null");
  Device* device = testDevice().get();
  // The index counts from zero, so 1 is the second shader. An empty name is fatal, unlike the name
  // of a file that does not exist, which comes back as an error.
  EXPECT_DEATH((void)createShaderStages(
                   {{vertex, VK_SHADER_STAGE_VERTEX_BIT, "main"}, {"", VK_SHADER_STAGE_FRAGMENT_BIT, "main"}}, device),
               "ShaderInfo with index 1 didn't specify filePath\\.");
}

} // namespace
} // namespace orvo::rhi
