/*
 * Checks which image and sampler land in each entry of the shared texture array, and which path a
 * texture upload takes. Made-up handles go in by name and are looked for again by slot, so no
 * device is needed for the comparison. Slots without a texture fall back to the rubber in slot 1,
 * which makes that texture the one the array cannot do without. The upload path depends on the
 * device, the format and the list of active tools together.
 */
#include "game/render/TextureSlots.h"
#include "game/render/TextureUpload.h"

#include "GpuTestContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvo {
namespace {

// Stand-ins for real handles: the table only copies them, so any distinct values show where each
// one lands.
template <class Handle> Handle fake(uintptr_t value) {
  // The cast relies on Vulkan's handles being pointers, as they are on 64-bit platforms. The
  // values must never reach a Vulkan call.
  return reinterpret_cast<Handle>(value);
}

// The image for slot n gets the value 0x100 + n, so an entry's handle tells which slot's name it
// was found under. Unnamed slots are skipped, which leaves them to the fallback.
std::map<std::string, VkImageView, std::less<>> everyNamedTexture() {
  std::map<std::string, VkImageView, std::less<>> views;
  for (uint32_t slot = 0; slot < kTextureSlotCount; ++slot) {
    if (!kTextureSlotNames[slot].empty())
      views.emplace(kTextureSlotNames[slot], fake<VkImageView>(0x100 + slot));
  }
  // Textures the array does not show are left out.
  views.emplace("heightmap texture", fake<VkImageView>(0x999));
  return views;
}

TEST(TextureSlots, EachSlotShowsItsTextureAndTheRestCopyTheRubber) {
  const VkSampler colour = fake<VkSampler>(0x1);
  const VkSampler depth = fake<VkSampler>(0x2);
  const VkImageView bake = fake<VkImageView>(0x31);
  // The samplers go in as car, scenery, bake. The first two are the same here, since this test is
  // about the images; the split between them has its own test below.
  const auto entries = textureArrayEntries(everyNamedTexture(), {colour, colour, depth}, bake);

  // The names are spelled out because everyNamedTexture() reads the same table as the code under
  // test, so a reordered table would otherwise go unnoticed.
  const struct {
    uint32_t slot;
    const char* name;
  } named[] = {{0, "flare_ghost"},      {1, "rubber"},
               {2, "livery"},           {3, "track"},
               {4, "terrain"},          {5, "100m board"},
               {6, "50m board"},        {7, "steering wheel"},
               {8, "steering wheel 1"}, {13, "steering wheel 6"},
               {14, "sun_glow"},        {15, "flare_halo"},
               {16, "barrier"},         {17, "flare_halo_rgb"},
               {18, "cockpit"}};
  for (const auto& row : named) {
    EXPECT_EQ(kTextureSlotNames[row.slot], row.name);
    EXPECT_EQ(entries[row.slot].imageView, fake<VkImageView>(0x100 + row.slot)) << row.name;
    EXPECT_EQ(entries[row.slot].sampler, colour) << row.name;
    EXPECT_EQ(entries[row.slot].imageLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  }
  for (uint32_t slot = 19; slot <= 30; ++slot) {
    EXPECT_EQ(entries[slot].imageView, entries[1].imageView) << slot;
    EXPECT_EQ(entries[slot].sampler, colour) << slot;
  }
  EXPECT_EQ(entries[31].imageView, bake);
  EXPECT_EQ(entries[31].sampler, depth) << "the bake keeps its own clamping sampler";
}

TEST(TextureSlots, MissingTexturesAndAMissingBakeShowTheRubber) {
  auto views = everyNamedTexture();
  views.erase("livery");
  const auto entries = textureArrayEntries(views, {fake<VkSampler>(0x1), fake<VkSampler>(0x3), fake<VkSampler>(0x2)},
                                           VK_NULL_HANDLE);
  EXPECT_EQ(entries[2].imageView, entries[1].imageView);
  EXPECT_EQ(entries[31].imageView, entries[1].imageView);
  // The fallback brings its sampler along: without a bake, slot 31 takes the car's sampler 0x1 and
  // not the bake's 0x2.
  EXPECT_EQ(entries[31].sampler, fake<VkSampler>(0x1));
}

// The car's own textures take the car's sampler, everything else the scenery's; the copies of the
// fallback (the tyres, one of the car's) take the car's too.
TEST(TextureSlots, TheCarsSlotsAndTheSceneryTakeTheirOwnSamplers) {
  // The three samplers differ, so a slot that took the wrong one shows up.
  const VkSampler car = fake<VkSampler>(0x1);
  const VkSampler scenery = fake<VkSampler>(0x3);
  const auto entries = textureArrayEntries(everyNamedTexture(), {car, scenery, fake<VkSampler>(0x2)},
                                           fake<VkImageView>(0x31));
  for (const uint32_t slot : {1u, 2u, 7u, 10u, 13u, 18u, 20u, 30u})
    EXPECT_EQ(entries[slot].sampler, car) << "slot " << slot;
  for (const uint32_t slot : {0u, 3u, 4u, 5u, 6u, 14u, 15u, 16u, 17u})
    EXPECT_EQ(entries[slot].sampler, scenery) << "slot " << slot;
}

TEST(TextureSlotsDeathTest, AnArrayWithoutTheRubberStopsWithItsName) {
  auto views = everyNamedTexture();
  // The rubber is itself the fallback, so nothing can replace it, and the message has to name the
  // missing texture.
  views.erase("rubber");
  test::logToStderr();
  EXPECT_DEATH(textureArrayEntries(views, {fake<VkSampler>(0x1), fake<VkSampler>(0x1), fake<VkSampler>(0x2)},
                                   VK_NULL_HANDLE),
               "rubber");
}

TEST(UploadPath, HostCopyOnlyWhenTheDeviceTheFormatAndEveryToolAllowIt) {
  const std::vector<std::string> none;
  const std::vector<std::string> capture{"Some Capture Layer"};
  // The tool that rules out host copies comes second, so looking at the first entry alone would
  // not find it.
  const std::vector<std::string> debugger{"Some Capture Layer", std::string(kToolWithoutHostImageCopy)};
  const VkFormatFeatureFlags2 hostTransfer =
      VK_FORMAT_FEATURE_2_HOST_IMAGE_TRANSFER_BIT | VK_FORMAT_FEATURE_2_SAMPLED_IMAGE_BIT;
  const VkFormatFeatureFlags2 sampledOnly = VK_FORMAT_FEATURE_2_SAMPLED_IMAGE_BIT;
  // The first two rows allow the host copy, with an unrelated tool making no difference. Each
  // later row breaks one condition: the tool, the device feature, then the format's host transfer
  // bit. The rows hold references to the lists above, which therefore have to outlive them.
  const struct {
    bool deviceFeature;
    VkFormatFeatureFlags2 formatFeatures;
    const std::vector<std::string>& tools;
    UploadPath expected;
  } rows[] = {
      {true, hostTransfer, none, UploadPath::HostCopy},    {true, hostTransfer, capture, UploadPath::HostCopy},
      {true, hostTransfer, debugger, UploadPath::Staging}, {false, hostTransfer, none, UploadPath::Staging},
      {true, sampledOnly, none, UploadPath::Staging},
  };
  for (const auto& row : rows)
    EXPECT_EQ(chooseUploadPath(row.deviceFeature, row.formatFeatures, row.tools), row.expected)
        << row.deviceFeature << " " << row.formatFeatures << " " << row.tools.size();
  EXPECT_STREQ(hostImageCopyName(UploadPath::HostCopy), "Yes");
  EXPECT_STREQ(hostImageCopyName(UploadPath::Staging), "No");
}

} // namespace
} // namespace orvo
