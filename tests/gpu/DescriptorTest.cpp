/*
 * Covers descriptor sets from the sizing of their pool to the choice of a set for a frame. The two
 * calculations are checked on plain values through tables of cases, and Descriptor itself is
 * created on testDevice(). Creation with no sets or no device must return an error text, whereas
 * asking an existing Descriptor for a set it does not have throws.
 */
#include "framework/rhi/Descriptor.h"

#include "GpuTestContext.h"

#include <gtest/gtest.h>

#include <set>

namespace orvo::rhi {
namespace {

using test::testDevice;

// Fields not listed are zeroed, so pImmutableSamplers is null and samplers are supplied when a set
// is written.
VkDescriptorSetLayoutBinding binding(uint32_t number, VkDescriptorType type, uint32_t count) {
  return {
      .binding = number, .descriptorType = type, .descriptorCount = count, .stageFlags = VK_SHADER_STAGE_ALL_GRAPHICS};
}

// Each count is the binding's own count times the number of sets, because one pool serves them
// all: 2 storage buffers in 3 sets need 6. Separate entries of the same type are valid, as Vulkan
// adds them up, so two entries of 2 leave room for 4 uniform buffers.
TEST(DescriptorPoolSizes, OneSizePerBindingScaledBySetCount) {
  struct Case {
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    uint32_t setCount;
    std::vector<std::pair<VkDescriptorType, uint32_t>> sizes;
  };
  const std::vector<Case> cases{
      // Same-type bindings stay separate entries.
      {{binding(0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1), binding(1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1)},
       2,
       {{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2}, {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2}}},
      {{binding(0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 32)},
       1,
       {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 32}}},
      // Binding order, not binding number, decides the order.
      {{binding(3, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 2), binding(0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1)},
       3,
       {{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 6}, {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 3}}},
      {{}, 4, {}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto sizes = descriptorPoolSizes(cases[i].bindings, cases[i].setCount);
    // This must stop the test on a mismatch, since the loop below indexes the expected list by the
    // length of the actual one.
    ASSERT_EQ(sizes.size(), cases[i].sizes.size()) << "case " << i;
    for (size_t j = 0; j < sizes.size(); ++j) {
      EXPECT_EQ(sizes[j].type, cases[i].sizes[j].first) << "case " << i << " entry " << j;
      EXPECT_EQ(sizes[j].descriptorCount, cases[i].sizes[j].second) << "case " << i << " entry " << j;
    }
  }
}

TEST(DescriptorSetSelection, FrameSlotsCycleThroughTheSets) {
  struct Case {
    uint32_t setCount;
    std::vector<uint32_t> expected; // for frame slots 0, 1, 2, 3
  };
  // The slot wraps at the set count: with 3 sets, slot 3 returns to set 0, and with a single set
  // every slot shares it. Each row needs four values to match the loop below.
  const std::array<Case, 3> cases{{{1, {0, 0, 0, 0}}, {2, {0, 1, 0, 1}}, {3, {0, 1, 2, 0}}}};
  for (const Case& c : cases) {
    for (uint32_t frame = 0; frame < 4; ++frame)
      EXPECT_EQ(setIndexForFrame(frame, c.setCount), c.expected[frame]) << c.setCount << " sets, frame " << frame;
  }
}

TEST(Descriptor, AllocatesSetCountDistinctSets) {
  const auto created = Descriptor::create(
      {.bindings = {binding(0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1), binding(1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1)},
       .setCount = 2,
       .name = "SceneDescriptor",
       .device = testDevice()});
  ASSERT_TRUE(created) << created.error().message;
  const Descriptor& descriptor = **created;
  EXPECT_EQ(descriptor.getSetCount(), 2u);
  EXPECT_EQ(descriptor.getName(), "SceneDescriptor");
  EXPECT_NE(descriptor.getLayout(), VK_NULL_HANDLE);
  EXPECT_NE(descriptor.getPool(), VK_NULL_HANDLE);
  EXPECT_EQ(descriptor.getBindings().size(), 2u);
  // A std::set merges equal handles, so a size of 2 proves that the two sets differ.
  const std::set<VkDescriptorSet> sets{descriptor.getSet(0), descriptor.getSet(1)};
  EXPECT_EQ(sets.size(), 2u);
  EXPECT_FALSE(sets.contains(VK_NULL_HANDLE));
  // Two sets have the indices 0 and 1, so 2 is the first one out of range. The cast to void marks
  // the result as deliberately unused.
  EXPECT_THROW((void)descriptor.getSet(2), std::out_of_range);
}

// The binding and the device are both valid, so only the set count can be refused.
TEST(Descriptor, ZeroSetsIsAnErrorText) {
  const auto created = Descriptor::create({.bindings = {binding(0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1)},
                                           .setCount = 0,
                                           .name = "Nothing",
                                           .device = testDevice()});
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().message, "Failed to create Descriptor: Invalid setCount 0");
}

// A set count of 1 gets past the check for zero sets, so the error has to come from the device
// left null.
TEST(Descriptor, WithoutADeviceIsAnErrorText) {
  const auto created = Descriptor::create({.setCount = 1, .name = "Orphan"});
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().message, "Failed to create Descriptor: Device is null");
}

} // namespace
} // namespace orvo::rhi
