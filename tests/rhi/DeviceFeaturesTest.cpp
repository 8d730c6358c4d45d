/*
 * Checks how the Vulkan features of a device are asked for and compared with what a GPU offers.
 * requestedFeatures turns an offered chain into the chain to ask for, and missingFeatures names
 * the wanted features that a chain lacks. No real GPU is involved: the tests treat what
 * requestedFeatures returns for an empty chain as a GPU offering just enough, then switch single
 * features off or on.
 */
#include "framework/rhi/DeviceFeatures.h"

#include <gtest/gtest.h>

namespace orvo::rhi {
namespace {

using Names = std::vector<std::string>;

TEST(DeviceFeatures, AGpuWithWhatTheProgramAsksForLacksNothing) {
  // Host image copies are used where the GPU has them, so a GPU without them qualifies.
  const FeatureChain everything = requestedFeatures(FeatureChain{});
  ASSERT_EQ(everything.vulkan14.hostImageCopy, VK_FALSE);
  EXPECT_EQ(missingFeatures(everything), Names{});
  // The count is exact, so adding or dropping a wanted feature means changing it too.
  // hostImageCopy is not among the 21, as its absence is not reported above.
  EXPECT_EQ(missingFeatures(FeatureChain{}).size(), 21u) << "an empty chain lacks every feature";
}

TEST(DeviceFeatures, EachLackingFeatureIsNamed) {
  struct Case {
    void (*remove)(FeatureChain&);
    Names missing;
  };
  const Case cases[] = {
      {[](FeatureChain& c) { c.core.features.tessellationShader = VK_FALSE; }, {"tessellationShader"}},
      {[](FeatureChain& c) { c.core.features.geometryShader = VK_FALSE; }, {"geometryShader"}},
      {[](FeatureChain& c) { c.core.features.shaderInt64 = VK_FALSE; }, {"shaderInt64"}},
      {[](FeatureChain& c) { c.vulkan12.descriptorIndexing = VK_FALSE; }, {"descriptorIndexing"}},
      {[](FeatureChain& c) { c.vulkan13.dynamicRendering = VK_FALSE; }, {"dynamicRendering"}},
      {[](FeatureChain& c) { c.vulkan14.maintenance6 = VK_FALSE; }, {"maintenance6"}},
      {[](FeatureChain& c) {
         // Switched off in the reverse of the expected order: the names follow the order in which
         // missingFeatures checks them, not the order of removal.
         c.vulkan14.maintenance5 = VK_FALSE;
         c.core.features.fillModeNonSolid = VK_FALSE;
       },
       {"fillModeNonSolid", "maintenance5"}},
  };
  for (const auto& c : cases) {
    FeatureChain offered = requestedFeatures(FeatureChain{});
    c.remove(offered);
    EXPECT_EQ(missingFeatures(offered), c.missing);
  }
}

TEST(DeviceFeatures, HostImageCopyIsAskedForOnlyWhereOffered) {
  FeatureChain offered = requestedFeatures(FeatureChain{});
  EXPECT_EQ(requestedFeatures(offered).vulkan14.hostImageCopy, VK_FALSE);
  offered.vulkan14.hostImageCopy = VK_TRUE;
  EXPECT_EQ(requestedFeatures(offered).vulkan14.hostImageCopy, VK_TRUE);
}

TEST(DeviceFeatures, CopiesKeepTheirOwnChain) {
  FeatureChain original;
  original.vulkan13.synchronization2 = VK_TRUE;
  const FeatureChain copy = original;
  // The chain links structures inside the same object, so a plain memberwise copy would leave
  // these pointers aimed at the original and dangling once it is gone.
  EXPECT_EQ(copy.core.pNext, &copy.vulkan14);
  EXPECT_EQ(copy.vulkan14.pNext, &copy.vulkan13);
  EXPECT_EQ(copy.vulkan13.pNext, &copy.vulkan12);
  EXPECT_EQ(copy.vulkan12.pNext, &copy.vulkan11);
  EXPECT_EQ(copy.vulkan11.pNext, nullptr);
  EXPECT_EQ(copy.vulkan13.synchronization2, VK_TRUE);
  FeatureChain assigned;
  assigned = copy;
  EXPECT_EQ(assigned.vulkan14.pNext, &assigned.vulkan13);
  EXPECT_EQ(assigned.vulkan13.synchronization2, VK_TRUE);
}

} // namespace
} // namespace orvo::rhi
