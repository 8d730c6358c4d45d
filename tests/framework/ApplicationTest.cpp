/*
 * Runs a whole offscreen application for five frames and checks what it leaves behind: frame
 * slots, clamped time steps, log text and an empty working folder. A probe layer collects the
 * per-frame values in static members and ends the run by pushing a quit event. Separate tests
 * cover the frame-rate text and the clamping with fixed numbers. The death tests start in fresh
 * child processes and match the fatal message on standard error.
 */
#include "framework/Application.h"
#include "framework/FrameRateText.h"
#include "framework/rhi/VulkanContext.h"

#include "OffscreenApplication.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace orvo {
namespace {

// Records what the loop hands it and ends the run after a few frames.
class ProbeLayer : public ILayer {
public:
  // Static because pushLayer takes just the type, so the test has no instance to ask and reads the
  // records through the class. They are not cleared between runs: a second run in the same process
  // would add to them and break the count of five.
  static inline std::vector<uint32_t> frameIndices;
  static inline std::vector<float> deltas;
  static inline int imGuiCalls = 0;

  void onEvent(const SDL_Event&) override {}
  void onUpdate(float deltaSeconds) override { deltas.push_back(deltaSeconds); }
  void onRender(FrameContext& frame) override {
    frameIndices.push_back(frame.frameIndex);
    // Tests for equality, so the quit is pushed once; in the fifth frame the size is already 5.
    if (frameIndices.size() == 4)
      test::pushQuit();
  }
  void onImGui() override { ++imGuiCalls; }
};

TEST(Application, StartsRendersFramesAndQuits) {
  std::ostringstream log;
  auto logger = std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
  // Leaves out time and logger name, so the log can be searched for fixed text such as "[info]
  // Created Window".
  logger->set_pattern("[%l] %v");
  // Must come before the Application is built, or its start-up messages would miss the captured
  // stream.
  spdlog::set_default_logger(logger);

  const test::ScratchFolder scratch("application", test::ScratchFolder::Assets::Linked);
  std::string deviceName;
  {
    Application application(test::offscreenSpec("ORVO Framework : Example"));
    EXPECT_EQ(Application::get(), &application);
    const auto context = application.getContext();
    deviceName = context->getDevice()->getName();
    EXPECT_FALSE(deviceName.empty());
    // Every extension the GPU offers of those asked for is enabled, and the required ones always.
    const rhi::Extensions& extensions = context->getExtensions();
    for (const auto& extension : extensions.list()) {
      // Compares in both directions: an active extension missing from the enabled names fails, and
      // so does an enabled one that is not active.
      const bool enabled = std::ranges::any_of(
          extensions.enabledNames(), [&](const char* name) { return std::string_view(name) == extension->getName(); });
      EXPECT_EQ(enabled, extension->isActive()) << extension->getName();
      if (extension->requestedLevel == rhi::FeatureRequest::Required) {
        EXPECT_TRUE(enabled) << extension->getName();
      }
    }
    EXPECT_EQ(context->getSwapchain().getExtent().width, 640u);

    application.setScene(std::make_unique<Scene>(context));
    application.pushLayer<ProbeLayer>();
    application.run();

    // The quit pushed during frame 4 is seen in the next iteration, whose frame still renders.
    const uint32_t slots = context->getSwapchain().getImageCount();
    ASSERT_EQ(ProbeLayer::frameIndices.size(), 5u);
    for (size_t i = 0; i < ProbeLayer::frameIndices.size(); ++i)
      EXPECT_EQ(ProbeLayer::frameIndices[i], i % slots);
    EXPECT_EQ(ProbeLayer::imGuiCalls, 5);
    for (const float delta : ProbeLayer::deltas) {
      EXPECT_GE(delta, 0.001f);
      EXPECT_LE(delta, 0.1f);
    }
  }
  EXPECT_EQ(Application::get(), nullptr);
  // The framework keeps nothing in the working folder (no overlay layout file either).
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_EQ(entry.path().filename(), "assets") << "left behind: " << entry.path();

  const std::string text = log.str();
  EXPECT_NE(text.find("[info] Created Window\n\t- Title: ORVO Framework : Example\n\t- Window Size: [w=640, h=360]\n"
                      "\t- Framebuffer Size: [w=640, h=360]\n"),
            std::string::npos)
      << text;
  // The chosen GPU is named (in its vendor's colour).
  const size_t chosen = text.find("[info] Using PhysicalDevice: ");
  // Stops the test here if the line is missing, because substr with npos as its start would throw.
  ASSERT_NE(chosen, std::string::npos) << text;
  const std::string line = text.substr(chosen, text.find('\n', chosen) - chosen);
  EXPECT_NE(line.find(deviceName), std::string::npos) << line;
  EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
  EXPECT_EQ(text.find("[critical]"), std::string::npos) << text;
}

// The time is 1000 divided by the rate: 1000 / 6.67 = 149.93 gives 149.9ms. A rate of zero must
// give 0.0ms and not infinity.
TEST(FrameRateText, FrameTimeHasOneDecimalAtAnyRate) {
  const struct {
    float framesPerSecond;
    const char* text;
  } cases[] = {{6.67f, "FPS: 6.67 (149.9ms)"}, {5.0f, "FPS: 5.00 (200.0ms)"},     {0.5f, "FPS: 0.50 (2000.0ms)"},
               {60.0f, "FPS: 60.00 (16.7ms)"}, {1000.0f, "FPS: 1000.00 (1.0ms)"}, {0.0f, "FPS: 0.00 (0.0ms)"}};
  for (const auto& c : cases)
    EXPECT_EQ(frameRateText(c.framesPerSecond), c.text) << c.framesPerSecond;
}

TEST(FrameDelta, IsClampedToOneMillisecondAndOneTenth) {
  struct Case {
    uint64_t elapsedNanoseconds;
    float expected;
  };
  // Times are in nanoseconds: 2 s is cut to 0.1, while 0.5 ms and 0 are raised to 0.001. 16 ms
  // lies in the range and passes through as 0.016.
  const Case cases[] = {{2'000'000'000, 0.1f}, {500'000, 0.001f}, {0, 0.001f}, {16'000'000, 0.016f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(clampedDeltaSeconds(1000, 1000 + c.elapsedNanoseconds), c.expected);
}

using ApplicationDeathTest = ::testing::Test;

// EXPECT_DEATH matches the child's standard error, so the log has to go there. Called inside the
// death statement, it registers the name "stderr" in the child alone; registering it twice in one
// process would throw.
void logToStderr() {
  spdlog::set_default_logger(spdlog::stderr_color_mt("stderr"));
}

TEST_F(ApplicationDeathTest, SecondLayerOfTheSameTypeIsFatal) {
  // The threadsafe style starts the test program again for the child instead of continuing from a
  // bare fork, which matters once other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        logToStderr();
        Application application(test::offscreenSpec("ORVO Framework : Example"));
        application.pushLayer<ProbeLayer>();
        application.pushLayer<ProbeLayer>();
      },
      "The Application already has an instance of the Layer being registered");
}

// A default-constructed info carries no window, and the constructor must end the process with this
// message.
TEST_F(ApplicationDeathTest, ContextWithoutWindowIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        logToStderr();
        rhi::VulkanContext context(rhi::VulkanContextInfo{});
      },
      "No window was specified to the Vulkan context.");
}

} // namespace
} // namespace orvo
