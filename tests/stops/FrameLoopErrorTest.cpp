/*
 * Runs an offscreen application whose layer throws a lost-device error, and checks how the run
 * ends. The exception leaves the frame loop and reaches runToExit, which turns it into an exit
 * status. Meanwhile a logger writing to a string stands in for spdlog's default one, so the test
 * can count the critical lines.
 */
#include "framework/Application.h"
#include "framework/FatalExit.h"
#include "framework/rhi/Vulkan.h"

#include "OffscreenApplication.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace orvo {
namespace {

// Loses the device, as far as the frame loop can tell, while the third frame is being recorded:
// the error Vulkan-Hpp raises when a submit finds the device lost.
class DeviceLosingLayer : public ILayer {
public:
  void onEvent(const SDL_Event&) override {}
  // Counted here and compared in onRender, so the throw comes in rendering that follows the third
  // update.
  void onUpdate(float) override { ++frames; }
  void onRender(FrameContext&) override {
    if (frames == 3)
      throw vk::DeviceLostError("vk::Queue::submit2");
  }
  void onImGui() override {}

private:
  int frames = 0;
};

TEST(FrameLoopError, ALostDeviceEndsTheRunWithOneCriticalLineAndStatusOne) {
  std::ostringstream log;
  const auto previous = spdlog::default_logger();
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
  // The level comes first, so the search below can pick out critical lines by how they start.
  sink->set_pattern("[%l] %v");
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));

  const int status = runToExit([] {
    auto application = std::make_unique<Application>(test::offscreenSpec());
    application->setScene(std::make_unique<Scene>(application->getContext()));
    application->pushLayer<DeviceLosingLayer>();
    application->run();
    // Reached only if the run ends without the error, and the status check then fails.
    return 0;
  });
  // Put back before the checks, as the capturing sink refers to `log`, which ends with this test.
  spdlog::set_default_logger(previous);

  EXPECT_EQ(status, 1);
  EXPECT_EQ(Application::get(), nullptr) << "the application was not torn down on the way out";
  std::istringstream lines(log.str());
  std::string line;
  std::vector<std::string> critical;
  while (std::getline(lines, line))
    if (line.starts_with("[critical]"))
      critical.push_back(line);
  ASSERT_EQ(critical.size(), 1u) << log.str();
  EXPECT_NE(critical[0].find("vk::Queue::submit2"), std::string::npos) << critical[0];
  EXPECT_NE(critical[0].find("ErrorDeviceLost"), std::string::npos) << critical[0];
}

} // namespace
} // namespace orvo
