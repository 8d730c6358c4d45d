/*
 * Decides which Vulkan features a GPU must offer and which ones the device is created with. One
 * table of required features serves both: missingFeatures reads each entry's field from what the
 * GPU supports, and requestedFeatures sets the same fields to true. Both work on a FeatureChain,
 * whose blocks are linked through pNext so that a single query fills them all. An entry added to
 * the table is thus checked and enabled together.
 */
#include "DeviceFeatures.h"

#include "Vulkan.h"

namespace orvo::rhi {

namespace {

// One feature the program cannot do without: its name as Vulkan spells it and its field.
struct RequiredFeature {
  const char* name;
  // Returns a reference, so one entry can both read a field and set it.
  VkBool32& (*field)(FeatureChain&);
};

// The name is made from the member itself, so the text reported as missing cannot drift from the
// field tested. The lambda captures nothing and so converts to the plain function pointer.
#define ORVO_REQUIRED_FEATURE(block, member) \
  RequiredFeature { #member, [](FeatureChain& chain) -> VkBool32& { return chain.block.member; } }

// What the renderer is written against: tessellation lifts the mountains onto their height map,
// wire-frame mode fills no polygons, the frame cycle is built on synchronization2 and dynamic
// rendering, and so on. A GPU without one of them is never chosen.
const RequiredFeature requiredFeatures[] = {
    ORVO_REQUIRED_FEATURE(core.features, geometryShader),
    ORVO_REQUIRED_FEATURE(core.features, tessellationShader),
    ORVO_REQUIRED_FEATURE(core.features, sampleRateShading),
    ORVO_REQUIRED_FEATURE(core.features, multiDrawIndirect),
    ORVO_REQUIRED_FEATURE(core.features, drawIndirectFirstInstance),
    ORVO_REQUIRED_FEATURE(core.features, fillModeNonSolid),
    ORVO_REQUIRED_FEATURE(core.features, samplerAnisotropy),
    ORVO_REQUIRED_FEATURE(core.features, shaderInt64),
    ORVO_REQUIRED_FEATURE(vulkan12, drawIndirectCount),
    ORVO_REQUIRED_FEATURE(vulkan12, shaderInt8),
    ORVO_REQUIRED_FEATURE(vulkan12, descriptorIndexing),
    ORVO_REQUIRED_FEATURE(vulkan12, scalarBlockLayout),
    ORVO_REQUIRED_FEATURE(vulkan12, hostQueryReset),
    ORVO_REQUIRED_FEATURE(vulkan12, timelineSemaphore),
    ORVO_REQUIRED_FEATURE(vulkan12, bufferDeviceAddress),
    ORVO_REQUIRED_FEATURE(vulkan13, inlineUniformBlock),
    ORVO_REQUIRED_FEATURE(vulkan13, synchronization2),
    ORVO_REQUIRED_FEATURE(vulkan13, dynamicRendering),
    ORVO_REQUIRED_FEATURE(vulkan13, maintenance4),
    ORVO_REQUIRED_FEATURE(vulkan14, maintenance5),
    ORVO_REQUIRED_FEATURE(vulkan14, maintenance6),
};

#undef ORVO_REQUIRED_FEATURE

} // namespace

FeatureChain::FeatureChain() { link(); }

// Copying the pNext pointers would leave the new chain pointing into the other object's blocks,
// and dangling once that object is gone. link points them at this object's own blocks.
FeatureChain::FeatureChain(const FeatureChain& other)
    : core(other.core), vulkan14(other.vulkan14), vulkan13(other.vulkan13), vulkan12(other.vulkan12),
      vulkan11(other.vulkan11) {
  link();
}

FeatureChain& FeatureChain::operator=(const FeatureChain& other) {
  core = other.core;
  vulkan14 = other.vulkan14;
  vulkan13 = other.vulkan13;
  vulkan12 = other.vulkan12;
  vulkan11 = other.vulkan11;
  // The assignments above also copied the other chain's pointers, so linking must come last.
  link();
  return *this;
}

// Device creation enters this chain at vulkan14, so the core block has to stay at the head with
// the version blocks behind it.
void FeatureChain::link() {
  core.pNext = &vulkan14;
  vulkan14.pNext = &vulkan13;
  vulkan13.pNext = &vulkan12;
  vulkan12.pNext = &vulkan11;
  vulkan11.pNext = nullptr;
}

FeatureChain supportedFeatures(VkPhysicalDevice gpu) {
  FeatureChain supported;
  vkGetPhysicalDeviceFeatures2(gpu, &supported.core);
  return supported;
}

FeatureChain requestedFeatures(const FeatureChain& supported) {
  FeatureChain requested;
  for (const auto& feature : requiredFeatures)
    feature.field(requested) = VK_TRUE;
  // Copied from the GPU's answer instead of set to true, because requesting an unsupported feature
  // makes device creation fail. Other supported features outside the table stay off.
  requested.vulkan14.hostImageCopy = supported.vulkan14.hostImageCopy;
  return requested;
}

std::vector<std::string> missingFeatures(const FeatureChain& supported) {
  // The table's accessors take a non-const chain, so a copy is read.
  FeatureChain offered = supported;
  std::vector<std::string> missing;
  for (const auto& feature : requiredFeatures) {
    if (feature.field(offered) != VK_TRUE)
      missing.emplace_back(feature.name);
  }
  return missing;
}

std::vector<std::string> missingFeatures(VkPhysicalDevice gpu) {
  VkPhysicalDeviceProperties properties{};
  vkGetPhysicalDeviceProperties(gpu, &properties);
  // Checked before the feature query, which uses the Vulkan 1.4 feature block. A 1.3 GPU gets the
  // single entry "Vulkan 1.4" and no list of features.
  if (properties.apiVersion < VK_API_VERSION_1_4)
    return {"Vulkan 1.4"};
  return missingFeatures(supportedFeatures(gpu));
}

} // namespace orvo::rhi
