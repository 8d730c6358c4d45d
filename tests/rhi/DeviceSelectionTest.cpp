/*
 * Checks which GPU and which queue family get picked, using made-up candidates instead of real
 * devices. gpuScore adds a bonus for the device type to the extension score, and chooseGpu returns
 * the index of the best eligible candidate, or a text listing them all when none is eligible.
 * chooseQueueFamily works on the flags of each family alone.
 */
#include "framework/rhi/DeviceSelection.h"

#include <gtest/gtest.h>

namespace orvo::rhi {
namespace {

GpuCandidate gpu(uint64_t handle, VkPhysicalDeviceType type, int extensionScore, std::string name = "gpu") {
  return {.handle = handle, .name = std::move(name), .type = type, .extensionScore = extensionScore};
}

TEST(GpuChoice, TypeBonusAndScore) {
  struct Case {
    VkPhysicalDeviceType type;
    int extensionScore;
    int expected;
  };
  // The bonus is 1000000 for a discrete GPU, 10000 for an integrated one and nothing for the other
  // types, so 240000 on an integrated GPU becomes 250000.
  const Case cases[] = {
      {VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 0, 1000000},
      {VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, 240000, 250000},
      {VK_PHYSICAL_DEVICE_TYPE_CPU, 240000, 240000},
      {VK_PHYSICAL_DEVICE_TYPE_OTHER, 0, 0},
      {VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU, 10000, 10000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gpuScore(gpu(1, c.type, c.extensionScore)), c.expected) << c.type;
}

TEST(GpuChoice, IntegratedWithRequiredExtensionsBeatsDiscreteLackingOne) {
  // The discrete GPU lacks one Required extension: -9860000 plus its bonus of 1000000 is -8860000,
  // which loses to 250000. The result is an index into the list, not a handle.
  const std::vector gpus{gpu(1, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 100000 - 10000000 + 40000),
                         gpu(2, VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, 240000)};
  EXPECT_EQ(chooseGpu(gpus), 1u);
}

TEST(GpuChoice, EqualScoresGoToTheLowerHandle) {
  const std::vector gpus{gpu(0x20, VK_PHYSICAL_DEVICE_TYPE_CPU, 240000),
                         gpu(0x10, VK_PHYSICAL_DEVICE_TYPE_CPU, 240000)};
  EXPECT_EQ(chooseGpu(gpus), 1u);
}

TEST(GpuChoice, NoEligibleGpuListsEveryDevice) {
  // A score of 0 is not enough to be eligible, so the first device is turned down as well as the
  // negative one.
  const std::vector gpus{gpu(1, VK_PHYSICAL_DEVICE_TYPE_CPU, 0, "llvmpipe"),
                         gpu(2, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, -9900000, "big")};
  const auto chosen = chooseGpu(gpus);
  ASSERT_FALSE(chosen);
  EXPECT_EQ(chosen.error(), "llvmpipe[Type=Cpu, Score=0], big[Type=DiscreteGpu, Score=-8900000]");
  EXPECT_EQ(chooseGpu({}).error(), "");
}

TEST(GpuChoice, AGpuLackingAFeatureIsNeverChosen) {
  GpuCandidate discrete = gpu(1, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 240000, "big");
  discrete.missingFeatures = {"tessellationShader"};
  const std::vector gpus{discrete, gpu(2, VK_PHYSICAL_DEVICE_TYPE_CPU, 240000, "llvmpipe")};
  EXPECT_EQ(chooseGpu(gpus), 1u);
}

TEST(GpuChoice, WhenNoneQualifiesTheMessageNamesWhatEachLacks) {
  GpuCandidate old = gpu(1, VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, 240000, "old");
  // Both devices score well above zero here, so the missing features alone rule them out. The
  // message keeps the order of the list and separates the names with spaces.
  old.missingFeatures = {"geometryShader", "shaderInt64"};
  GpuCandidate older = gpu(2, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 240000, "older");
  older.missingFeatures = {"Vulkan 1.4"};
  const auto chosen = chooseGpu({old, older});
  ASSERT_FALSE(chosen);
  EXPECT_EQ(chosen.error(), "old[Type=IntegratedGpu, Score=250000, Missing features: geometryShader shaderInt64], "
                            "older[Type=DiscreteGpu, Score=1240000, Missing features: Vulkan 1.4]");
}

TEST(QueueFamilyChoice, FewestBitsWinsAndTiesKeepTheLowerIndex) {
  struct Case {
    std::vector<VkQueueFlags> families;
    std::optional<uint32_t> expected;
  };
  // A family without the graphics bit is passed over however few bits it has: in the fourth case
  // the compute family has one bit, yet the second family wins with two. In the second case both
  // have two bits, so index 0 stays.
  const Case cases[] = {
      {{VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT, VK_QUEUE_GRAPHICS_BIT}, 1u},
      {{VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT, VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_TRANSFER_BIT}, 0u},
      {{VK_QUEUE_COMPUTE_BIT, VK_QUEUE_TRANSFER_BIT}, std::nullopt},
      {{VK_QUEUE_COMPUTE_BIT, VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT}, 1u},
      {{}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chooseQueueFamily(c.families), c.expected);
}

} // namespace
} // namespace orvo::rhi
