#pragma once

#include "Vulkan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::rhi {

enum class FeatureRequest : int32_t { Disabled = 0, Optional = 1, Required = 2 };

// One device extension the program asks for, optionally with a feature structure that is linked
// into the device create info when the extension is active.
class Extension {
public:
  Extension(const char* extensionName, FeatureRequest level, void* featureStruct = nullptr,
            std::function<void()> configureFeatures = [] {});
  virtual ~Extension() = default;
  Extension(const Extension&) = delete;
  Extension& operator=(const Extension&) = delete;

  bool isActive() const { return supported && requestedLevel != FeatureRequest::Disabled; }
  void appendFeatures(VkDeviceCreateInfo& info);
  std::string describe(size_t width) const;
  const char* getName() const { return name; }

  void* features;
  FeatureRequest requestedLevel;
  bool supported = false;

private:
  const char* name;
  std::function<void()> configure;
};

// A feature extension owns its Vulkan feature structure; `configure` fills in what the program
// requests from it.
template <class FeatureStruct>
class FeatureExtension : public Extension {
public:
  FeatureExtension(const char* extensionName, FeatureRequest level, VkStructureType type,
                   std::function<void(FeatureStruct&)> fill)
      : Extension(extensionName, level, &structure, [this, fill] { fill(structure); }) {
    structure.sType = type;
  }
  const FeatureStruct& getStructure() const { return structure; }

private:
  FeatureStruct structure{};
};

class VulkanAccelerationStructureExt : public FeatureExtension<VkPhysicalDeviceAccelerationStructureFeaturesKHR> {
public:
  explicit VulkanAccelerationStructureExt(FeatureRequest level);
};

class VulkanRayTracingPipelineExt : public FeatureExtension<VkPhysicalDeviceRayTracingPipelineFeaturesKHR> {
public:
  explicit VulkanRayTracingPipelineExt(FeatureRequest level);
};

class VulkanRayQueryExt : public FeatureExtension<VkPhysicalDeviceRayQueryFeaturesKHR> {
public:
  explicit VulkanRayQueryExt(FeatureRequest level);
};

class VulkanMeshShaderExt : public FeatureExtension<VkPhysicalDeviceMeshShaderFeaturesEXT> {
public:
  explicit VulkanMeshShaderExt(FeatureRequest level);
};

// The registry of device extensions: filled once by the application, used to score GPUs and
// resolved for the chosen one.
class Extensions {
public:
  Extensions& add(const char* name, FeatureRequest level);
  template <class T>
  Extensions& add(FeatureRequest level) {
    return add(std::make_unique<T>(level));
  }

  int score(VkPhysicalDevice gpu) const;
  void resolve(VkPhysicalDevice gpu);
  const std::vector<const char*>& enabledNames() const { return enabled; }
  std::string supportTable() const;
  const std::vector<std::unique_ptr<Extension>>& list() const { return extensions; }

  // The pure halves of `score` and `resolve`, over a GPU's advertised extension names.
  int score(const std::vector<std::string>& available) const;
  void resolve(const std::vector<std::string>& available);

private:
  Extensions& add(std::unique_ptr<Extension> extension);

  std::vector<std::unique_ptr<Extension>> extensions;
  std::set<std::string, std::less<>> names;
  std::vector<const char*> enabled;
};

} // namespace orvo::rhi
