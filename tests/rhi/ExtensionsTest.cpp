/*
 * Checks the registry of device extensions, from registration to the structures handed to device
 * creation. Extensions are added with a request level, score rates a GPU by the names it supports,
 * and resolve marks what is supported and fills enabledNames. The description of each row and the
 * support table show the outcome of the last resolve. Extensions with a feature structure link it
 * into VkDeviceCreateInfo once they are active.
 */
#include "framework/rhi/Extensions.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <regex>
#include <sstream>

namespace orvo::rhi {
namespace {

// The support table is coloured; compare its text without the colour escapes.
std::string plain(const std::string& text) { return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), ""); }

Extensions gameRegistrations() {
  Extensions extensions;
  extensions.add("VK_KHR_swapchain", FeatureRequest::Required)
      .add("VK_KHR_deferred_host_operations", FeatureRequest::Required)
      .add<VulkanAccelerationStructureExt>(FeatureRequest::Optional)
      .add<VulkanRayQueryExt>(FeatureRequest::Optional)
      .add<VulkanRayTracingPipelineExt>(FeatureRequest::Optional)
      .add<VulkanMeshShaderExt>(FeatureRequest::Optional);
  return extensions;
}

// Keep this in the order of gameRegistrations, since the enabled names are compared with it as a
// sequence. The swapchain has to stay first, because the score test drops the first element to
// lose a Required extension.
const std::vector<std::string> everything{"VK_KHR_swapchain",           "VK_KHR_deferred_host_operations",
                                          "VK_KHR_acceleration_structure", "VK_KHR_ray_query",
                                          "VK_KHR_ray_tracing_pipeline",   "VK_EXT_mesh_shader"};

TEST(ExtensionScore, FollowsTheRequestLevels) {
  const Extensions extensions = gameRegistrations();
  // Two Required extensions at 100000 and four Optional ones at 10000 make 240000. A missing
  // Required one costs 10000000, while a missing Optional one costs nothing.
  EXPECT_EQ(extensions.score(everything), 240000);
  EXPECT_EQ(extensions.score(std::vector<std::string>{"VK_KHR_swapchain"}), 100000 - 10000000);
  EXPECT_EQ(extensions.score(std::vector<std::string>{}), -20000000);
  // Without a Required extension a GPU stays below zero even with the discrete bonus.
  EXPECT_LT(extensions.score(std::vector<std::string>(everything.begin() + 1, everything.end())) + 1000000, 0);
}

TEST(ExtensionResolve, EnablesOnlySupportedAndRequestedExtensions) {
  Extensions extensions = gameRegistrations();
  extensions.add("VK_EXT_disabled_one", FeatureRequest::Disabled);
  auto available = everything;
  available.push_back("VK_EXT_disabled_one");
  // A supported extension adds 10000 even when it is Disabled; being Disabled keeps it from being
  // enabled, not from being scored.
  EXPECT_EQ(extensions.score(available), 240000 + 10000);

  extensions.resolve(available);
  std::vector<std::string> enabled(extensions.enabledNames().begin(), extensions.enabledNames().end());
  EXPECT_EQ(enabled, everything);

  // Resolving again replaces the earlier result: the five extensions no longer available must drop
  // out of enabledNames.
  extensions.resolve(std::vector<std::string>{"VK_KHR_swapchain", "VK_EXT_disabled_one"});
  ASSERT_EQ(extensions.enabledNames().size(), 1u);
  EXPECT_STREQ(extensions.enabledNames()[0], "VK_KHR_swapchain");
  EXPECT_EQ(plain(extensions.list().back()->describe(0)),
            "VK_EXT_disabled_one [Supported=Yes | Disabled | Inactive]");
}

TEST(ExtensionRegistry, DuplicateKeepsTheFirstAndWarns) {
  std::ostringstream log;
  auto logger = std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
  // Level and message alone, without the time, so the output can be compared exactly.
  logger->set_pattern("%l %v");
  const auto previous = spdlog::default_logger();
  spdlog::set_default_logger(logger);

  Extensions extensions;
  extensions.add("VK_KHR_swapchain", FeatureRequest::Required).add("VK_KHR_swapchain", FeatureRequest::Optional);
  // Put back before the checks, because a failing ASSERT leaves the test early and the capturing
  // logger writes into a stream that ends with this function.
  spdlog::set_default_logger(previous);

  EXPECT_EQ(log.str(), "warning An extension by the name [VK_KHR_swapchain] was already added!\n");
  ASSERT_EQ(extensions.list().size(), 1u);
  EXPECT_EQ(extensions.list()[0]->requestedLevel, FeatureRequest::Required);
}

TEST(ExtensionTable, PadsNamesAndShowsEveryRow) {
  Extensions extensions = gameRegistrations();
  extensions.resolve(std::vector<std::string>{"VK_KHR_swapchain", "VK_KHR_deferred_host_operations"});
  // The 16 characters of the name are padded to 20, and one more space separates them from the
  // bracket. A width of 0, as below, leaves a longer name uncut.
  EXPECT_EQ(plain(extensions.list()[0]->describe(20)), "VK_KHR_swapchain     [Supported=Yes | Required |   Active]");
  EXPECT_EQ(plain(extensions.list()[2]->describe(0)),
            "VK_KHR_acceleration_structure [Supported=No  | Optional | Inactive]");
  const std::string table = plain(extensions.supportTable());
  // Six rows are joined by five line breaks, with none after the last. Names are padded to the
  // longest, the 31 characters of VK_KHR_deferred_host_operations.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 5);
  EXPECT_TRUE(table.starts_with("\t- VK_KHR_swapchain                [Supported=Yes | Required |   Active]\n"));
  EXPECT_FALSE(table.ends_with("\n"));
}

TEST(FeatureExtensions, LinkTheirStructureOnlyWhenActive) {
  VulkanMeshShaderExt mesh(FeatureRequest::Optional);
  VulkanRayQueryExt rayQuery(FeatureRequest::Optional);
  VkDeviceCreateInfo info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};

  mesh.appendFeatures(info);
  EXPECT_EQ(info.pNext, nullptr) << "unsupported extensions add nothing";

  // Set by hand in place of a resolve; together with the Optional level this makes both active.
  mesh.supported = rayQuery.supported = true;
  mesh.appendFeatures(info);
  rayQuery.appendFeatures(info);
  // Each structure goes in at the front of the chain, so the one appended last comes first and
  // points to the earlier one.
  ASSERT_EQ(info.pNext, rayQuery.features);
  EXPECT_EQ(static_cast<const VkBaseOutStructure*>(info.pNext)->pNext, mesh.features);
  EXPECT_EQ(rayQuery.getStructure().sType, VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_QUERY_FEATURES_KHR);
  EXPECT_TRUE(rayQuery.getStructure().rayQuery);
  EXPECT_TRUE(mesh.getStructure().taskShader && mesh.getStructure().meshShader &&
              mesh.getStructure().meshShaderQueries);
  EXPECT_FALSE(mesh.getStructure().multiviewMeshShader);
}

} // namespace
} // namespace orvo::rhi
