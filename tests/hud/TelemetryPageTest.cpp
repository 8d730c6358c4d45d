#include "game/hud/TelemetryPage.h"

#include "CircuitLaps.h"
#include "ImGuiHarness.h"
#include "game/hud/InputDisplay.h"
#include "game/telemetry/TelemetryCsv.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace orvo {
namespace {

namespace fs = std::filesystem;
using test::ImGuiHarness;

// The page over a 1280 x 720 viewport, with a run of two laps (the second the faster) and a few
// metres of the third, its files in a folder of the test's own.
class TelemetryPageTest : public ::testing::Test {
protected:
  TelemetryPageTest() : imgui(ImVec2(1280.0f, 720.0f)) {
    folder = fs::temp_directory_path() / fmt::format("orvo-telemetry-page-{}-{}",
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                                     ::getpid());
    fs::remove_all(folder);
    fs::create_directories(folder);
    logger = std::make_shared<spdlog::logger>("GameLayer", std::make_shared<spdlog::sinks::ostream_sink_st>(log));
    run = std::make_unique<test::CircuitLaps>(logger, folder / "highscore.txt");
    // Lap 2 is the faster: well ahead after the first half of the lap, it gives some of that back.
    run->drive(3, [](int lap, float distance) {
      if (lap == 2)
        return distance < 1500.0f ? 70.0f : 58.0f;
      return lap == 0 ? 20.0f : 60.0f;
    });
    run->driveFor(1.0f, [](int, float) { return 60.0f; });
    page = std::make_unique<TelemetryPage>(level::Circuit::race(), logger);
  }
  ~TelemetryPageTest() override { fs::remove_all(folder); }

  ImGuiHarness::Draw draw() {
    return [this] { page->draw(open, run->telemetry, folder / "laps.csv"); };
  }
  void click(const char* label) {
    imgui.frames(2, draw());
    const auto point = imgui.find(TelemetryPage::kWindowName, label, draw());
    ASSERT_TRUE(point) << label;
    imgui.click(*point, draw());
  }

  ImGuiHarness imgui;
  fs::path folder;
  std::ostringstream log;
  std::shared_ptr<spdlog::logger> logger;
  std::unique_ptr<test::CircuitLaps> run;
  std::unique_ptr<TelemetryPage> page;
  bool open = true;
};

TEST_F(TelemetryPageTest, OffersTheRunsLapsAndComparesTheLastCompleteOneWithTheFastestOther) {
  const std::vector<LapChoice> choices = lapChoices(run->telemetry);
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].key, kThisLap) << "the lap being driven comes first";
  EXPECT_EQ(choices[1].key, 2);
  EXPECT_EQ(choices[2].key, 1);
  EXPECT_EQ(choices[1].label.rfind("LAP 2  00:", 0), 0u) << choices[1].label;

  imgui.frames(3, draw());
  ImGuiWindow* window = ImGuiHarness::shownWindow(TelemetryPage::kWindowName);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(imgui.stacksBalanced());
  // The third lap is only metres old: the page shows the last complete one, against the other.
  EXPECT_EQ(page->getLapKey(), 2);
  EXPECT_EQ(page->getReferenceKey(), 1);
  // On the screen, and the plots drawn: four plots of two laps, a point every two metres.
  EXPECT_GE(window->Pos.x, 0.0f);
  EXPECT_GE(window->Pos.y, 0.0f);
  EXPECT_LE(window->Pos.x + window->Size.x, 1280.0f);
  EXPECT_LE(window->Pos.y + window->Size.y, 720.0f);
  int plotted = 0;
  for (ImGuiWindow* child : ImGui::GetCurrentContext()->Windows)
    if (child->ParentWindow == window && child->Active)
      plotted += child->DrawList->VtxBuffer.Size;
  EXPECT_GT(plotted, 8 * 1500 * 4) << "vertices of the plotted lines";
}

TEST_F(TelemetryPageTest, ALapPickedFromTheListIsComparedAndBackClosesThePage) {
  click("LAP##Telemetry");
  imgui.frames(2, draw());
  const auto entries = imgui.widgetsIn("##Combo_00", draw());
  ASSERT_EQ(entries.size(), 3u) << "this lap and the two complete ones";
  imgui.click(entries[2].second, draw());
  imgui.frame(draw());
  EXPECT_EQ(page->getLapKey(), 1);
  EXPECT_TRUE(imgui.stacksBalanced());

  click("BACK");
  EXPECT_FALSE(open);
  imgui.frame(draw());
  EXPECT_EQ(ImGuiHarness::shownWindow(TelemetryPage::kWindowName), nullptr);
}

TEST_F(TelemetryPageTest, ExportWritesTheRunsLapsAsCsv) {
  click("EXPORT CSV");
  std::ifstream file(folder / "laps.csv");
  std::string header;
  ASSERT_TRUE(std::getline(file, header)) << log.str();
  EXPECT_EQ(header, kTelemetryCsvHeader);
  EXPECT_NE(log.str().find(fmt::format("2 laps written to {}", (folder / "laps.csv").string())), std::string::npos)
      << log.str();
}

// Labels that would overlap ("3000 m" under "3500 m") are spaced out in whole multiples of the grid.
TEST(TelemetryDistanceAxis, LabelsAreSpacedSoEachFitsBeforeTheNext) {
  struct Case {
    float axisEnd, plotWidth, widestLabel, step;
  };
  for (const Case& c : {Case{3600.0f, 1200.0f, 50.0f, 500.0f}, Case{3600.0f, 300.0f, 50.0f, 1000.0f},
                        Case{3600.0f, 120.0f, 50.0f, 2000.0f}, Case{400.0f, 50.0f, 50.0f, 500.0f}}) {
    const float step = distanceLabelStep(c.axisEnd, c.plotWidth, c.widestLabel);
    EXPECT_EQ(step, c.step) << c.axisEnd << " m over " << c.plotWidth << " px";
    if (step < c.axisEnd) {
      EXPECT_GE(c.plotWidth * step / c.axisEnd, c.widestLabel) << "the labels overlap";
    }
  }
}

TEST(InputDisplay, SitsInTheLowerLeftCornerOfTheViewport) {
  ImGuiHarness imgui(ImVec2(1280.0f, 720.0f));
  imgui.frames(2, [] { InputDisplay::draw({.throttle = 0.7f, .brake = 0.2f, .steering = -0.4f}); });
  ImGuiWindow* window = ImGuiHarness::shownWindow(InputDisplay::kWindowName);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(imgui.stacksBalanced());
  EXPECT_LT(window->Pos.x, 100.0f);
  EXPECT_GT(window->Pos.y, 720.0f / 2.0f);
  EXPECT_LE(window->Pos.y + window->Size.y, 720.0f);
}

} // namespace
} // namespace orvo
