/*
 * Checks the benchmark's arithmetic and its two outputs, the text report and the CSV of frame
 * times, against figures worked out by hand. The statistics are tested on plain lists of times.
 * The report and CSV tests both start from the same made-up run, which has one frame of the floor
 * phase and three of the race, so a change to that run alters the expected text in both.
 */
#include "game/benchmark/BenchmarkReport.h"
#include "game/benchmark/FrameStatistics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace orvo {
namespace {

TEST(FrameStatistics, NearestRankPercentilesOfARun) {
  // 1 .. 100 ms in a shuffled order.
  std::vector<double> times;
  // 37 and 100 have no common factor, so the steps give 1, 38, 75, 12 and so on, and each value
  // from 1 to 100 exactly once.
  for (int step = 0; step < 100; ++step)
    times.push_back(static_cast<double>((step * 37) % 100 + 1));
  const FrameStatistics statistics = frameStatistics(times);
  EXPECT_EQ(statistics.frames, 100u);
  EXPECT_DOUBLE_EQ(statistics.mean, 50.5);
  // Nearest rank picks a time that occurred and does not interpolate: the 50th of 100 values is
  // 50, while the mean is 50.5.
  EXPECT_DOUBLE_EQ(statistics.median, 50.0);
  EXPECT_DOUBLE_EQ(statistics.percentile95, 95.0);
  EXPECT_DOUBLE_EQ(statistics.percentile99, 99.0);
  EXPECT_DOUBLE_EQ(statistics.worst, 100.0);
  // The 100 frames take 5050 ms together, which is 5.050 s.
  EXPECT_NEAR(statistics.framesPerSecond, 100.0 / 5.050, 1e-9);

  const FrameStatistics single = frameStatistics(std::vector<double>{40.0});
  EXPECT_DOUBLE_EQ(single.percentile99, 40.0);
  EXPECT_DOUBLE_EQ(single.framesPerSecond, 25.0);
  // An empty run is valid input and yields zero frames.
  EXPECT_EQ(frameStatistics({}).frames, 0u);

  // -1 marks a missing measurement and is left out of both sum and count: (2 + 4) / 2 = 3. With
  // nothing present the mean is 0.
  EXPECT_DOUBLE_EQ(meanOfPresent(std::vector<double>{-1.0, 2.0, 4.0, -1.0}), 3.0);
  EXPECT_DOUBLE_EQ(meanOfPresent(std::vector<double>{-1.0}), 0.0);
}

// Two laps are asked for but one is recorded, so the run starts out unfinished.
BenchmarkReport twoLapReport() {
  BenchmarkReport report;
  report.device = "test device";
  report.width = 320;
  report.height = 180;
  report.lapsAsked = 2;
  report.quality = "low";
  report.startup = {{"window and device", 0.5}, {"models", 0.25}};
  report.passNames = {"main", "flare", "debug"};
  report.frames = {
      {.phase = BenchmarkPhase::Floor, .frame = 2.0, .update = 0.5, .record = 0.25, .gpu = {-1.0, -1.0, -1.0}},
      {.phase = BenchmarkPhase::Race,
       .frame = 50.0,
       .update = 1.0,
       .record = 2.0,
       .gpu = {30.0, 4.0, -1.0},
       .rpm = 6512.4f,
       .soundSample = 7200,
       .renderScale = 0.9},
      {.phase = BenchmarkPhase::Race,
       .frame = 30.0,
       .update = 3.0,
       .record = 4.0,
       .gpu = {20.0, -1.0, -1.0},
       .renderScale = 0.6,
       .gpuFrame = 27.0,
       .drains = 5},
      // Its passes were timed: each end stamp waited for its pass, so its frame time counts apart.
      {.phase = BenchmarkPhase::Race,
       .frame = 80.0,
       .update = 1.0,
       .record = 2.0,
       .gpu = {40.0, -1.0, -1.0},
       .renderScale = 0.6,
       .gpuFrame = 70.0,
       .passesTimed = true,
       .drains = 10}};
  // Completes the first race frame. With the second one, the untimed frames average (45 + 27) / 2
  // = 36 ms on the GPU and 5 drains.
  report.frames[1].gpuFrame = 45.0;
  report.frames[1].drains = 5;
  report.passTimingInterval = 16;
  report.laps = {{.valid = true, .seconds = 83.25f, .residentMebibytes = 400.0}};
  report.peakResidentMebibytes = 420.0;
  report.sound = {.device = true, .synthesisSeconds = 0.25, .soundSeconds = 50.0};
  return report;
}

TEST(BenchmarkReport, ShowsEveryFigureAndALapNotDriven) {
  BenchmarkReport report = twoLapReport();
  const std::string text = formatReport(report);
  // Frame times come from the two untimed race frames: mean (50 + 30) / 2 = 40 ms, so 25 frames
  // per second, with the lower value, 30, as median. Scale, update and recording use all three:
  // (0.9 + 0.6 + 0.6) / 3 = 70 %, and (1 + 3 + 1) / 3 = 1.67. The main pass averages (30 + 20 +
  // 40) / 3 = 30, while flare ran in one frame. Sound costs 0.25 s for 50 s, or 5 ms per second.
  for (const char* expected :
       {"Benchmark: 320x180 on test device, 2 laps, quality low", "render scale          mean 70 %, lowest 60 %",
        "Start-up                0.75 s", "  models", "0.25 s", "Floor: 1 frames, clear and overlay only",
        "Race: 2 frames", "frames per second     25.0", "mean 40.00, median 30.00, 95th 50.00, 99th 50.00, worst 50.00",
        "GPU per pass (ms)     main 30.00, flare 4.00 (1 of 3 frames)\n", "update 1.67, recording 2.67",
        "drains                5.0 per frame, GPU 36.00 ms a frame",
        "passes timed          1 frame in 16, left out above: 10.0 drains, GPU 70.00 ms a frame",
        "lap 1                 1:23.250 valid, resident 400 MiB", "lap 2                 not finished",
        "peak resident 420 MiB",
        "Sound                   50.0 s made, synthesis 5.00 ms per second of sound (0.50 % of a core)"})
    EXPECT_NE(text.find(expected), std::string::npos) << "missing \"" << expected << "\" in\n" << text;
  EXPECT_FALSE(report.succeeded());

  // An invalid lap fills the second line of the report but does not make the run a success.
  report.laps.push_back({.valid = false});
  EXPECT_NE(formatReport(report).find("lap 2                 invalidated"), std::string::npos);
  EXPECT_FALSE(report.succeeded());
  // Success comes once both requested laps are there and valid.
  report.laps.back() = {.valid = true, .seconds = 80.0f};
  EXPECT_TRUE(report.succeeded());

  report.sound = {};
  EXPECT_NE(formatReport(report).find("Sound                   off (no playback device)"), std::string::npos);
}

TEST(BenchmarkReport, WritesEveryFrameAsCsvWithEmptyCellsForPassesThatDidNotRun) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("orvo-benchmark-csv-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto path = folder / "frames.csv";
  ASSERT_TRUE(writeFrameTimes(twoLapReport(), path));
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  // Times of -1 become empty cells, as does the GPU frame time that the floor frame never set. The
  // engine speed 6512.4 is written without decimals.
  EXPECT_EQ(text.str(), "frame,phase,frame_ms,update_ms,record_ms,gpu_main_ms,gpu_flare_ms,gpu_debug_ms,rpm,"
                        "sound_sample,render_scale,gpu_frame_ms,passes_timed,drains\n"
                        "0,floor,2.000,0.500,0.250,,,,0,0,1.00,,0,0\n"
                        "1,race,50.000,1.000,2.000,30.000,4.000,,6512,7200,0.90,45.000,0,5\n"
                        "2,race,30.000,3.000,4.000,20.000,,,0,0,0.60,27.000,0,5\n"
                        "3,race,80.000,1.000,2.000,40.000,,,0,0,0.60,70.000,1,10\n");

  // The folder "missing" is never created, so the file cannot be opened, and the result must carry
  // an error that names the path.
  const auto failed = writeFrameTimes(twoLapReport(), folder / "missing" / "frames.csv");
  // Removed before the next assertion, which would leave the test early on failure and keep the
  // folder on disk.
  std::filesystem::remove_all(folder);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("missing/frames.csv"), std::string::npos) << failed.error();
}

} // namespace
} // namespace orvo
