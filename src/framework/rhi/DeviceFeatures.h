#pragma once

#include <vulkan/vulkan_core.h>

#include <string>
#include <vector>

namespace orvo::rhi {

// The core and Vulkan 1.1 to 1.4 feature structures, chained as vkGetPhysicalDeviceFeatures2
// fills them: core -> 1.4 -> 1.3 -> 1.2 -> 1.1. A copy links its own members.
struct FeatureChain {
  FeatureChain();
  FeatureChain(const FeatureChain& other);
  FeatureChain& operator=(const FeatureChain& other);

  VkPhysicalDeviceFeatures2 core{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
  VkPhysicalDeviceVulkan14Features vulkan14{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_4_FEATURES};
  VkPhysicalDeviceVulkan13Features vulkan13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
  VkPhysicalDeviceVulkan12Features vulkan12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
  VkPhysicalDeviceVulkan11Features vulkan11{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES};

private:
  void link();
};

// What the GPU offers.
FeatureChain supportedFeatures(VkPhysicalDevice gpu);

// The features the device is created with: everything the program cannot do without, and host
// image copies where `supported` offers them.
FeatureChain requestedFeatures(const FeatureChain& supported);

// The names of the features the program cannot do without that `supported` lacks, in a fixed
// order; empty when the GPU has them all.
std::vector<std::string> missingFeatures(const FeatureChain& supported);

// The same for a real GPU; one below Vulkan 1.4 lacks "Vulkan 1.4" (its 1.4 features cannot even
// be asked for).
std::vector<std::string> missingFeatures(VkPhysicalDevice gpu);

} // namespace orvo::rhi
