/*
 * Keeps the device extensions the program asks for and matches them against what a GPU advertises.
 * Scoring changes nothing, so several GPUs can be compared; resolve then records support on each
 * entry and rebuilds the list of enabled names. Only after that does isActive give a useful
 * answer, and appendFeatures and the support table both depend on it.
 */
#include "Extensions.h"

#include <fmt/color.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace orvo::rhi {

namespace {

std::vector<std::string> deviceExtensionNames(VkPhysicalDevice gpu) {
  std::vector<std::string> result;
  for (const auto& properties : vk::PhysicalDevice(gpu).enumerateDeviceExtensionProperties())
    result.emplace_back(properties.extensionName.data());
  return result;
}

bool contains(const std::vector<std::string>& available, std::string_view name) {
  return std::ranges::find(available, name) != available.end();
}

std::string levelText(FeatureRequest level) {
  switch (level) {
  case FeatureRequest::Disabled:
    return fmt::format(fmt::fg(fmt::color::gray), "Disabled");
  case FeatureRequest::Optional:
    return fmt::format(fmt::fg(fmt::color::light_gray), "Optional");
  case FeatureRequest::Required:
    return fmt::format(fmt::fg(fmt::color::cadet_blue), "Required");
  }
  return fmt::format(fmt::fg(fmt::color::white), "unknown");
}

} // namespace

// The name and the feature structure are kept as bare pointers, so both must outlive this object.
// A FeatureExtension passes the address of its own member, which is one reason copying is deleted.
Extension::Extension(const char* extensionName, FeatureRequest level, void* featureStruct,
                     std::function<void()> configureFeatures)
    : features(featureStruct), requestedLevel(level), name(extensionName), configure(std::move(configureFeatures)) {}

// Puts the feature structure at the front of the create info's pNext chain: info -> A becomes info
// -> this -> A. Call it after resolve, since `supported` starts out false, and once per create
// info, because a second call would link the structure to itself.
void Extension::appendFeatures(VkDeviceCreateInfo& info) {
  if (features == nullptr || !isActive())
    return;
  configure();
  auto* structure = static_cast<VkBaseOutStructure*>(features);
  structure->pNext = static_cast<VkBaseOutStructure*>(const_cast<void*>(info.pNext));
  info.pNext = structure;
}

std::string Extension::describe(size_t width) const {
  // The padding is applied inside the coloured text. Applied outside, the width would also count
  // the escape codes and the columns would not line up.
  const auto supportedText = supported ? fmt::format(fmt::fg(fmt::color::lawn_green), "{:<3}", "Yes")
                                       : fmt::format(fmt::fg(fmt::color::pale_violet_red), "{:<3}", "No");
  const auto activeText = isActive() ? fmt::format(fmt::fg(fmt::color::lawn_green), "{:>8}", "Active")
                                     : fmt::format(fmt::fg(fmt::color::pale_violet_red), "{:>8}", "Inactive");
  const std::string_view nameText(name);
  // A width of 0 means no padding: the name's own length is used.
  return fmt::format("{:<{}} [Supported={} | {} | {}]", nameText, width == 0 ? nameText.size() : width,
                     supportedText, levelText(requestedLevel), activeText);
}

VulkanAccelerationStructureExt::VulkanAccelerationStructureExt(FeatureRequest level)
    : FeatureExtension("VK_KHR_acceleration_structure", level,
                       VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR, [](auto& s) { s.accelerationStructure = VK_TRUE; }) {}

VulkanRayTracingPipelineExt::VulkanRayTracingPipelineExt(FeatureRequest level)
    : FeatureExtension("VK_KHR_ray_tracing_pipeline", level,
                       VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR, [](auto& s) { s.rayTracingPipeline = VK_TRUE; }) {}

VulkanRayQueryExt::VulkanRayQueryExt(FeatureRequest level)
    : FeatureExtension("VK_KHR_ray_query", level, VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_QUERY_FEATURES_KHR, [](auto& s) { s.rayQuery = VK_TRUE; }) {}

VulkanMeshShaderExt::VulkanMeshShaderExt(FeatureRequest level)
    : FeatureExtension("VK_EXT_mesh_shader", level, VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MESH_SHADER_FEATURES_EXT, [](auto& s) {
        s.taskShader = VK_TRUE;
        s.meshShader = VK_TRUE;
        s.meshShaderQueries = VK_TRUE;
      }) {}

Extensions& Extensions::add(const char* name, FeatureRequest level) {
  return add(std::make_unique<Extension>(name, level));
}

// Takes ownership of the extension. A repeated name is logged and dropped, so the level given
// first stays in force.
Extensions& Extensions::add(std::unique_ptr<Extension> extension) {
  const std::string_view name = extension->getName();
  if (names.contains(name)) {
    spdlog::warn("An extension by the name [{}] was already added!", name);
    return *this;
  }
  names.emplace(name);
  extensions.push_back(std::move(extension));
  return *this;
}

// With one required and one optional extension present and another required one absent, the total
// is 100000 + 10000 - 10000000 = -9890000, which even the discrete GPU bonus of 1000000 leaves
// below zero. An absent optional extension costs nothing.
int Extensions::score(const std::vector<std::string>& available) const {
  int total = 0;
  for (const auto& extension : extensions) {
    const bool isSupported = contains(available, extension->getName());
    if (isSupported)
      total += extension->requestedLevel == FeatureRequest::Required ? 100000 : 10000;
    else if (extension->requestedLevel == FeatureRequest::Required)
      total -= 10000000;
  }
  return total;
}

int Extensions::score(VkPhysicalDevice gpu) const { return score(deviceExtensionNames(gpu)); }

// Can be run again for another GPU, as the old list is cleared and each `supported` flag is
// overwritten. A required extension that is absent is simply left out of the list; it shows up in
// the score instead.
void Extensions::resolve(const std::vector<std::string>& available) {
  enabled.clear();
  for (const auto& extension : extensions) {
    extension->supported = contains(available, extension->getName());
    if (extension->isActive())
      enabled.push_back(extension->getName());
  }
}

void Extensions::resolve(VkPhysicalDevice gpu) { resolve(deviceExtensionNames(gpu)); }

// The first pass finds the longest name so that the second can pad every row to it. An empty
// registry gives an empty string.
std::string Extensions::supportTable() const {
  size_t width = 0;
  for (const auto& extension : extensions)
    width = std::max(width, std::string_view(extension->getName()).size());
  std::string table;
  for (const auto& extension : extensions) {
    if (!table.empty())
      table += '\n';
    table += "\t- " + extension->describe(width);
  }
  return table;
}

} // namespace orvo::rhi
