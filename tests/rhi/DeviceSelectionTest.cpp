#include "framework/rhi/DeviceSelection.h"

#include <gtest/gtest.h>

namespace orvo::rhi {
namespace {

TEST(ChooseQueueFamily, PrefersFewestCapabilityBits) {
  EXPECT_EQ(chooseQueueFamily({VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT,
                               VK_QUEUE_GRAPHICS_BIT}),
            1u);
}

} // namespace
} // namespace orvo::rhi
