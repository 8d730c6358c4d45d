#include "framework/Application.h"
#include "framework/rhi/Error.h"

#include "OffscreenApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orvo {
namespace {

// The render layer leaves a lost device to its caller: one-off work whose submission the test layer
// answers with VK_ERROR_DEVICE_LOST comes back as a Failure carrying that result (it used to stop
// the process on the spot), and the application can still be taken down in order.
TEST(LostDevice, OneOffWorkReportsItToTheCallerInsteadOfStopping) {
  Application application(test::offscreenSpec());
  rhi::VulkanContext& context = *application.getContext();
  context.immediateSubmit([](const vk::CommandBuffer&) {});

  ASSERT_EQ(::setenv("ORVO_DEVICE_LOST_SUBMIT", "1", 1), 0);
  try {
    context.immediateSubmit([](const vk::CommandBuffer&) {});
    ADD_FAILURE() << "the lost submission went unreported";
  } catch (const rhi::Failure& failure) {
    EXPECT_EQ(failure.getError().result, VK_ERROR_DEVICE_LOST);
    EXPECT_NE(std::string(failure.what()).find("VK_ERROR_DEVICE_LOST"), std::string::npos) << failure.what();
  }
}

} // namespace
} // namespace orvo
