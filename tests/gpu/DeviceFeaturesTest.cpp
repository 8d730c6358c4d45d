#include "framework/rhi/DeviceFeatures.h"

#include "GpuTestContext.h"

#include <gtest/gtest.h>

namespace orvo::rhi {
namespace {

// Under the validation layer: asking the real GPU for its features is valid use, it has all that
// the program needs, and the device the context made asks for no feature the GPU lacks.
TEST(DeviceFeatures, TheRealGpuQualifies) {
  const VkPhysicalDevice gpu = test::GpuTestContext::get().context().getPhysicalDevice();
  EXPECT_EQ(missingFeatures(gpu), std::vector<std::string>{});

  const FeatureChain supported = supportedFeatures(gpu);
  const FeatureChain requested = requestedFeatures(supported);
  EXPECT_EQ(requested.vulkan14.hostImageCopy, supported.vulkan14.hostImageCopy);
  EXPECT_EQ(test::testDevice()->hostImageCopySupported, supported.vulkan14.hostImageCopy == VK_TRUE);
}

} // namespace
} // namespace orvo::rhi
