/*
 * Tests lap telemetry from the recorder to the files it ends up in. driveLap() feeds a
 * TelemetryRecorder with made-up steps whose channels follow the distance, so the expected value
 * of a sample can be worked out by hand; those laps then go through compareLaps() and the record's
 * text file. The TelemetryFiles fixture gives its tests a folder and a logger that writes into a
 * string, which lets them check warnings as well as files. Tests of a whole run drive
 * test::CircuitLaps, which connects lap timing, telemetry and record, and then look at what was
 * kept, saved or exported. Comparisons are exact where a value is only passed on, and have a
 * tolerance where it is interpolated or summed.
 */
#include "CircuitLaps.h"
#include "game/laps/LapSectors.h"
#include "game/telemetry/LapComparison.h"
#include "game/telemetry/TelemetryCsv.h"
#include "game/telemetry/TelemetryFile.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace orvo {
namespace {

namespace fs = std::filesystem;

// Chosen with the other numbers here: at 30 m/s the lap takes 100 s, a 2 m grid gives 3000 / 2 + 1
// = 1501 points, and the gear changes every 600 m.
constexpr float kLapLength = 3000.0f;

// A lap of kLapLength metres recorded as the race records one, one step every 1/60 s with a longer
// one every seventh step, at a speed that depends on the distance. Speed, revs and throttle follow
// the distance in straight lines, so what the recorder interpolates is exact.
TelemetryLap driveLap(const std::function<float(float)>& speedAt) {
  TelemetryRecorder recorder;
  // Throttle and brake always add up to 1, which linear interpolation between two steps preserves,
  // so a test can check the sum at any sample. The gear is the one channel that moves in jumps.
  const auto sampleAt = [](double time, double distance) {
    const auto d = static_cast<float>(distance);
    return TelemetrySample{.distance = d,
                           .time = static_cast<float>(time),
                           .speedKmh = 100.0f + d * 0.01f,
                           .rpm = 3000.0f + d,
                           .gear = 1 + static_cast<int>(d / 600.0f),
                           .throttle = d / kLapLength,
                           .brake = 1.0f - d / kLapLength,
                           .steering = -0.5f};
  };
  // The recorder gets the moment at the line first; record() and finish() then continue from it.
  recorder.start(1, false, sampleAt(0.0, 0.0));
  // Summed in double, so that a hundred seconds of steps add up to the same time in every lap.
  double time = 0.0;
  double distance = 0.0;
  for (int step = 1;; ++step) {
    // 0.08 s is longer than the 0.05 s between samples, so one long step can pass two sample
    // moments and the recorder has to fill in both.
    const double dt = step % 7 == 0 ? 0.08 : 1.0 / 60.0;
    // The speed is taken at the start of the step and held through it. It has to be positive, or
    // the lap never reaches the line and the loop does not end.
    const double next = distance + speedAt(static_cast<float>(distance)) * dt;
    // The lap ends inside the step that reaches the line, at the matching share of its time. A
    // step from 2999.8 m to 3000.3 m covers 0.2 of its 0.5 m before the line, so 40 % of dt is
    // added.
    if (next >= kLapLength)
      return recorder.finish(sampleAt(time + dt * (kLapLength - distance) / (next - distance), kLapLength));
    time += dt;
    distance = next;
    recorder.record(sampleAt(time, distance));
  }
}

// 3000 m at 30 m/s is 100 s, a multiple of 0.05 s: the finish falls on a sample moment, give or
// take rounding.
float steadySpeed(float) {
  return 30.0f;
}
// A lap whose time falls between two fixed moments.
float offTheBeat(float) {
  // 3000 / 30.1 is about 99.668 s, between the moments 99.65 and 99.70, so the sample on the line
  // is an extra one after the regular ones.
  return 30.1f;
}
// One second lost between 1000 m and 2000 m.
float slowerInTheMiddle(float distance) {
  // 1000 m at 30 m/s takes 33.33 s. Dividing by one second more gives about 29.13 m/s in the
  // middle part and a lap of about 101 s.
  return distance >= 1000.0f && distance < 2000.0f ? 1000.0f / (1000.0f / 30.0f + 1.0f) : 30.0f;
}

TEST(TelemetryRecorder, TakesTwentySamplesASecondAtFixedMomentsAndEndsAtTheLine) {
  const TelemetryLap lap = driveLap(steadySpeed);
  ASSERT_NEAR(lap.lapTime, 100.0f, 1e-3f);
  // Every 0.05 s from 0 to 100 s, and the line unless it fell on one of them.
  ASSERT_NEAR(static_cast<double>(lap.samples.size()), 2001.5, 0.5);
  // The last sample is left out because it belongs to the line and need not lie on a multiple of
  // the interval. Writing i + 1 instead of size() - 1 also keeps an empty lap from wrapping
  // around.
  for (size_t i = 0; i + 1 < lap.samples.size(); ++i) {
    const TelemetrySample& s = lap.samples[i];
    ASSERT_NEAR(s.time, static_cast<float>(i) * TelemetryRecorder::kInterval, 1e-4f) << i;
    ASSERT_NEAR(s.distance, s.time * 30.0f, 0.01f) << i;
    ASSERT_NEAR(s.speedKmh, 100.0f + s.distance * 0.01f, 1e-3f) << i;
    ASSERT_NEAR(s.rpm, 3000.0f + s.distance, 0.05f) << i;
    ASSERT_NEAR(s.throttle + s.brake, 1.0f, 1e-4f) << i;
    // The gear between two steps is the one of the nearer step: never more than a step off.
    ASSERT_NEAR(static_cast<float>(s.gear), 1.0f + std::floor(s.distance / 600.0f), 1.0f) << i;
  }
  // Exact, because the sample handed to finish() must be stored as it is and not interpolated.
  EXPECT_EQ(lap.samples.back().time, lap.lapTime);
  EXPECT_EQ(lap.samples.back().distance, kLapLength);
  // 1 + int(1500 / 600) = 3, and 1500 m is well away from the changes at 1200 m and 1800 m, so the
  // nearer step cannot alter the result.
  EXPECT_EQ(lap.at(1500.0f).gear, 3);
  EXPECT_NEAR(lap.at(1500.0f).time, 50.0f, 1e-3f);
}

TEST(LapComparison, ALapAgainstItselfIsLevelEverywhere) {
  const TelemetryLap lap = driveLap(slowerInTheMiddle);
  const LapComparison comparison = compareLaps(lap, lap, 2.0f);
  ASSERT_EQ(comparison.distance.size(), 1501u);
  EXPECT_EQ(comparison.distance.back(), kLapLength);
  for (size_t i = 0; i < comparison.delta.size(); ++i) {
    // Exactly zero, with no tolerance: both sides read the same samples at the same distances, so
    // any difference would come from treating lap and reference differently.
    ASSERT_EQ(comparison.delta[i], 0.0f) << comparison.distance[i] << " m";
    ASSERT_EQ(comparison.lap.speedKmh[i], comparison.reference.speedKmh[i]);
  }
}

TEST(LapComparison, ASecondLostInTheMiddleShowsThereAndNowhereBefore) {
  const TelemetryLap best = driveLap(steadySpeed);
  const TelemetryLap slower = driveLap(slowerInTheMiddle);
  // The lap comes first and the reference second; a positive delta means the lap is behind the
  // reference.
  const LapComparison comparison = compareLaps(slower, best, 2.0f);
  // Holds the delta of the previous point. In the slow part each 2 m adds about 0.0687 - 0.0667 =
  // 0.002 s, enough for a strict increase from point to point.
  float last = 0.0f;
  for (size_t i = 0; i < comparison.delta.size(); ++i) {
    const float distance = comparison.distance[i];
    const float delta = comparison.delta[i];
    if (distance <= 1000.0f)
      ASSERT_NEAR(delta, 0.0f, 1e-3f) << distance << " m";
    else if (distance < 2000.0f)
      ASSERT_GT(delta, last) << distance << " m: the loss grows through the slow part";
    else
      ASSERT_NEAR(delta, 1.0f, 2e-3f) << distance << " m";
    last = delta;
  }
  EXPECT_NEAR(comparison.delta.back(), slower.lapTime - best.lapTime, 1e-4f);

  // A lap still being driven is compared as far as it has got.
  TelemetryLap partial = slower;
  // Only the samples are cut; lapTime still holds the time of the full lap. The comparison must
  // therefore take its end from the samples, here about 1500 m, and its last point must lie there
  // even if that is off the 2 m grid.
  partial.samples.resize(partial.samples.size() / 2);
  const LapComparison sofar = compareLaps(partial, best, 2.0f);
  EXPECT_NEAR(sofar.distance.back(), partial.lapDistance(), 1e-3f);
}

TEST(LapComparison, TheCornersAreMarkedInDrivingOrderAlongTheLap) {
  const level::Circuit& circuit = level::Circuit::race();
  const std::vector<CornerSpan> corners = cornersAlongLap(circuit);
  ASSERT_EQ(corners.size(), circuit.corners().size());
  ASSERT_EQ(corners.size(), 9u) << "T1 to T9";
  const float line = timingLineDistance(circuit);
  for (size_t i = 0; i < corners.size(); ++i) {
    EXPECT_EQ(corners[i].number, static_cast<int>(i) + 1);
    EXPECT_LT(corners[i].from, corners[i].to);
    // The circuit measures a corner's entry from its own zero, while a lap starts at the timing
    // line, hence the shift by the line's distance.
    EXPECT_NEAR(corners[i].from, circuit.corners()[i].entry - line, 0.01f);
    if (i > 0) {
      EXPECT_GT(corners[i].from, corners[i - 1].to);
    }
  }
  // With the order checked above, this means that no corner stretches across the timing line into
  // the next lap.
  EXPECT_LT(corners.back().to, circuit.length());
}

TEST(TheoreticalBest, IsTheSumOfEachSectorsFastestTimeOverTheLaps) {
  // The expected sums take each column's minimum. Three laps with the minima 30, 25 and 26 give
  // 81, although none of them was that fast; 29.5 + 25 + 26 gives 80.5 from two laps of 89.5 and
  // 86.
  const struct {
    const char* name;
    std::vector<SectorTimes> laps;
    std::optional<float> best;
  } runs[] = {
      {"no laps", {}, std::nullopt},
      {"one lap", {{30.0f, 25.0f, 26.0f}}, 81.0f},
      {"one lap best everywhere", {{30.0f, 25.0f, 26.0f}, {31.0f, 26.0f, 27.0f}}, 81.0f},
      {"best sectors from three laps", {{30.0f, 26.0f, 27.0f}, {31.0f, 25.0f, 27.5f}, {32.0f, 27.0f, 26.0f}}, 81.0f},
      {"the record's first sector", {{29.5f, 30.0f, 30.0f}, {35.0f, 25.0f, 26.0f}}, 80.5f},
      {"a slow lap changes nothing", {{30.0f, 25.0f, 26.0f}, {90.0f, 90.0f, 90.0f}}, 81.0f},
  };
  for (const auto& run : runs) {
    const std::optional<float> best = theoreticalBest(run.laps);
    // Stops the test if only one side has a value, so that *run.best below is read only when it is
    // set.
    ASSERT_EQ(best.has_value(), run.best.has_value()) << run.name;
    if (best) {
      EXPECT_NEAR(*best, *run.best, 1e-4f) << run.name;
    }
  }
}

// A folder of the test's own for the record and its files, with the log the game writes.
class TelemetryFiles : public ::testing::Test {
protected:
  // The test's name and the process id keep tests that run at the same time out of each other's
  // folder. An id can come round again, so leftovers are deleted before the folder is made.
  TelemetryFiles() {
    folder = fs::temp_directory_path() / fmt::format("orvo-telemetry-{}-{}",
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                                     ::getpid());
    fs::remove_all(folder);
    fs::create_directories(folder);
    logger = std::make_shared<spdlog::logger>("GameLayer", std::make_shared<spdlog::sinks::ostream_sink_st>(log));
    // Message text only, without time or level, so the log can be searched and compared with an
    // empty string.
    logger->set_pattern("%v");
  }
  ~TelemetryFiles() override { fs::remove_all(folder); }

  fs::path record() const { return folder / "highscore.txt"; }
  fs::path telemetryFile() const { return telemetryFileBeside(record()); }
  // Binary mode writes the line ends as given, and the stream closes on return, so the text is on
  // disk before anything reads it.
  void write(const fs::path& path, const std::string& text) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  fs::path folder;
  // The logger's sink keeps a reference to this stream, so it has to outlive the logger: declared
  // before it, it is destroyed after it.
  std::ostringstream log;
  std::shared_ptr<spdlog::logger> logger;
};

TEST_F(TelemetryFiles, TheRecordLapComesBackFromItsFileAndBrokenFilesAreIgnoredWithAWarningNamingThem) {
  const TelemetryLap lap = driveLap(offTheBeat);
  const std::string good = telemetryFileText(lap);
  ASSERT_TRUE(writeTelemetryFile(telemetryFile(), lap));
  EXPECT_EQ(telemetryFile(), folder / "telemetry.txt");
  {
    Telemetry telemetry(logger, telemetryFile());
    telemetry.loadRecord();
    ASSERT_NE(telemetry.getReference(), nullptr) << log.str();
    const TelemetryLap& read = *telemetry.getReference();
    // Exact after a trip through text, which needs up to nine significant digits for a float.
    // Fewer would make the lap's end and its last sample drift apart.
    EXPECT_EQ(read.lapTime, lap.lapTime);
    EXPECT_EQ(read.number, 0) << "the record, not a lap of this run";
    ASSERT_EQ(read.samples.size(), lap.samples.size());
    for (size_t i = 0; i < read.samples.size(); ++i) {
      const TelemetrySample& a = read.samples[i];
      const TelemetrySample& b = lap.samples[i];
      ASSERT_TRUE(a.distance == b.distance && a.time == b.time && a.speedKmh == b.speedKmh && a.rpm == b.rpm &&
                  a.gear == b.gear && a.throttle == b.throttle && a.brake == b.brake && a.steering == b.steering)
          << "sample " << i;
    }
    EXPECT_TRUE(telemetry.getLaps().empty());
    EXPECT_NE(log.str().find(fmt::format("Loaded the telemetry of a {:.3f} s lap", lap.lapTime)), std::string::npos);
  }

  std::vector<std::string> lines;
  std::istringstream in(good);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  const auto replaced = [&](size_t index, const std::string& line) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
      text += (i == index ? line : lines[i]) + "\n";
    return text;
  };
  // No text means no file, and no problem means that nothing may be logged. The damaged rows keep
  // their other values plausible: "24 0.4 ..." still lies ahead of the sample before it (0.35 s,
  // about 10.5 m), so just the throttle or the gear is wrong.
  const struct {
    const char* name;
    std::optional<std::string> text;
    const char* problem;
  } cases[] = {
      {"missing", std::nullopt, nullptr},
      {"empty", "", "the first line is \"\""},
      {"another version", "orvo-telemetry 2\n" + good.substr(good.find('\n') + 1),
       "the first line is \"orvo-telemetry 2\""},
      {"cut short", good.substr(0, good.size() / 2), "it ends after"},
      {"header not numbers", replaced(1, "fast lap"), "are not both numbers"},
      {"negative lap time", replaced(1, "-100 1995"), "is not plausible"},
      {"absurd sample count", replaced(1, fmt::format("{} 99999999", lap.lapTime)), "samples do not fit"},
      {"a lap too short for a sample", "orvo-telemetry 1\n0.01 0\n", "samples do not fit"},
      {"not a number in a sample", replaced(10, "nan 1 2 3 1 0 0 0"), "sample 9 holds something other than numbers"},
      {"driving backwards", replaced(10, "0 0.4 100 3000 1 0 1 0"), "sample 9 is not a moment of the lap"},
      {"throttle beyond the floor", replaced(10, "24 0.4 100 3000 1 2 0 0"), "sample 9 is not a moment of the lap"},
      {"gear beyond top", replaced(10, "24 0.4 100 3000 9 0 0 0"), "sample 9 is not a moment of the lap"},
      {"ends before the line",
       replaced(lines.size() - 1, fmt::format("3000 {:.9g} 130 6000 5 1 0 -0.5", lap.lapTime - 0.005f)),
       "its last sample is not the line"},
      {"more after the end", good + "1 2 3\n", "there is more after its"},
  };
  for (const auto& c : cases) {
    // Drops the messages of the load above and of the previous case, which would otherwise satisfy
    // the searches below.
    log.str("");
    // The good file, or the previous case's, is still there; without this the "missing" case would
    // load it.
    fs::remove(telemetryFile());
    if (c.text)
      write(telemetryFile(), *c.text);
    Telemetry telemetry(logger, telemetryFile());
    telemetry.loadRecord();
    EXPECT_EQ(telemetry.getReference(), nullptr) << c.name;
    if (!c.problem) {
      EXPECT_EQ(log.str(), "") << c.name;
      continue;
    }
    const std::string warning = "Ignoring the telemetry in " + telemetryFile().string() + ": ";
    EXPECT_NE(log.str().find(warning), std::string::npos) << c.name << ": " << log.str();
    EXPECT_NE(log.str().find(c.problem), std::string::npos) << c.name << ": " << log.str();
  }
}

TEST_F(TelemetryFiles, TheRunKeepsItsLastLapsTheFastestAndTheRecordsTelemetry) {
  test::CircuitLaps run(logger, record());
  // Lap 1 is the fastest; every later lap a little slower, so only lap 1 sets the record.
  const auto speed = [](int lap, float) { return lap == 0 ? 20.0f : 90.0f - static_cast<float>(lap) * 0.5f; };
  // The pass with lap index 0 is not kept as a lap, so this gives laps 1 to kKeptLaps + 4. Laps 1
  // to 4 are dropped, among them the fastest, which is what the check of the reference needs.
  run.drive(Telemetry::kKeptLaps + 5, speed);

  const auto kept = run.telemetry.getLaps();
  ASSERT_EQ(kept.size(), Telemetry::kKeptLaps) << "older laps are dropped";
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i]->number, static_cast<int>(i) + 5) << "the last laps, oldest first";
    EXPECT_NEAR(kept[i]->lapDistance(), run.circuit.length(), 2.0f);
    // Twenty samples a second, rounded down; the samples at the start and on the line come on top.
    EXPECT_GE(kept[i]->samples.size(), static_cast<size_t>(kept[i]->lapTime * 20.0f));
    EXPECT_FALSE(kept[i]->autopilot);
  }
  ASSERT_NE(run.telemetry.getReference(), nullptr);
  EXPECT_EQ(run.telemetry.getReference()->number, 1) << "the fastest lap stays the reference after it is dropped";
  ASSERT_NE(run.telemetry.getCurrentLap(), nullptr);

  const auto saved = readTelemetryFile(telemetryFile());
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(saved->lapTime, run.laps.getBestLapTime());
  EXPECT_EQ(saved->lapTime, run.telemetry.getReference()->lapTime);

  // The sectors of every lap went into the theoretical best; the fastest lap was best in each.
  ASSERT_TRUE(run.hotLap.getTheoreticalBest().has_value());
  // Lap 1 has the highest constant speed, so it holds the best time in each sector and their sum
  // comes back to its own lap time, apart from rounding.
  EXPECT_NEAR(*run.hotLap.getTheoreticalBest(), run.laps.getBestLapTime(), 0.02f);

  // "RESET RECORD" takes the record's telemetry with it.
  run.laps.setRecordResetListener([&] { run.telemetry.forgetRecord(); });
  // The listener has to be set before this call, since it is what passes the reset on to the
  // telemetry.
  run.laps.resetBestLap();
  EXPECT_FALSE(fs::exists(telemetryFile()));
  EXPECT_EQ(run.telemetry.getReference(), nullptr);
}

TEST_F(TelemetryFiles, AutopilotLapsAreKeptAndComparedButNeverSaved) {
  test::CircuitLaps run(logger, record());
  // Has to come before the driving. It is the one thing that sets this run apart from a player's,
  // so both the autopilot flag and the absent file depend on it.
  run.laps.keepRecords(false);
  run.drive(3, [](int lap, float) { return lap == 0 ? 20.0f : 80.0f; });
  ASSERT_EQ(run.telemetry.getLaps().size(), 2u);
  EXPECT_TRUE(run.telemetry.getLaps()[0]->autopilot);
  EXPECT_NE(run.telemetry.getReference(), nullptr);
  EXPECT_FALSE(fs::exists(telemetryFile()));
}

TEST_F(TelemetryFiles, TheCsvHasAHeaderAndARowPerSampleOfEveryLap) {
  test::CircuitLaps run(logger, record());
  // The speed changes with the distance, so a row paired with the wrong sample shows up in the
  // speed column as well.
  run.drive(3, [](int lap, float distance) { return lap == 0 ? 20.0f : 60.0f + distance * 0.01f; });
  const auto laps = run.telemetry.getLaps();
  ASSERT_EQ(laps.size(), 2u);
  const fs::path csv = folder / "laps.csv";
  ASSERT_TRUE(writeTelemetryCsv(csv, laps).has_value());

  std::istringstream in(read(csv));
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "lap,distance_m,time_s,speed_kmh,rpm,gear,throttle,brake,steering,autopilot");
  size_t rows = 0;
  for (std::string row; std::getline(in, row); ++rows) {
    const size_t lapIndex = rows < laps[0]->samples.size() ? 0 : 1;
    // Rows run on from lap to lap, so the first lap's count is taken off for the second. With 1000
    // samples in the first lap, row 1000 is sample 0 of the second.
    const TelemetrySample& sample = laps[lapIndex]->samples[rows - lapIndex * laps[0]->samples.size()];
    int lap = 0;
    float distance = 0.0f;
    float time = 0.0f;
    float speed = 0.0f;
    float rpm = 0.0f;
    int gear = 0;
    float throttle = 0.0f;
    float brake = 0.0f;
    float steering = 0.0f;
    // Starts at a value the file should not contain, so a column that was not read cannot pass for
    // 0.
    int autopilot = -1;
    char rest = 0;
    // The final %c matches only if something follows the tenth column. A result of 10 therefore
    // means ten readable columns and nothing after them; 11 would mean extra text.
    ASSERT_EQ(std::sscanf(row.c_str(), "%d,%f,%f,%f,%f,%d,%f,%f,%f,%d%c", &lap, &distance, &time, &speed, &rpm, &gear,
                          &throttle, &brake, &steering, &autopilot, &rest),
              10)
        << row;
    ASSERT_EQ(lap, laps[lapIndex]->number) << row;
    ASSERT_NEAR(distance, sample.distance, 0.01f) << row;
    ASSERT_NEAR(time, sample.time, 0.001f) << row;
    ASSERT_NEAR(speed, sample.speedKmh, 0.01f) << row;
    // What the run fed the telemetry: 6000 rpm in fourth, flat out, straight on, driven by a player.
    ASSERT_EQ(rpm, 6000.0f) << row;
    ASSERT_EQ(gear, 4) << row;
    ASSERT_EQ(throttle, 1.0f) << row;
    ASSERT_EQ(brake, 0.0f) << row;
    ASSERT_EQ(steering, 0.0f) << row;
    ASSERT_EQ(autopilot, 0) << row;
  }
  EXPECT_EQ(rows, laps[0]->samples.size() + laps[1]->samples.size());

  // A folder that is not there: the old file stays and the error names the file.
  const auto failed = writeTelemetryCsv(folder / "missing" / "laps.csv", laps);
  ASSERT_FALSE(failed.has_value());
  EXPECT_NE(failed.error().find((folder / "missing" / "laps.csv").string()), std::string::npos);
}

// Regression: the log said "Telemetry of 1 laps written to ...".
TEST(TelemetryCsvText, CountsLapsInTheRightNumber) {
  // The singular is for exactly one lap; zero takes the plural, as two does.
  EXPECT_EQ(lapsWrittenText(1, "laps.csv"), "1 lap written to laps.csv");
  EXPECT_EQ(lapsWrittenText(2, "laps.csv"), "2 laps written to laps.csv");
  EXPECT_EQ(lapsWrittenText(0, "laps.csv"), "0 laps written to laps.csv");
}

} // namespace
} // namespace orvo
