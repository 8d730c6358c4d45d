#include "game/laps/LapTimer.h"

#include <gtest/gtest.h>
#include <spdlog/fmt/fmt.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace orvo {
namespace {

namespace fs = std::filesystem;

const glm::quat kHeadingMinusZ{1.0f, 0.0f, 0.0f, 0.0f};

glm::quat heading(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

// A lap timer on a real file in a fresh folder, logging into a string so the texts can be checked.
class LapTimerTest : public ::testing::Test {
protected:
  LapTimerTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() / (std::string("orvo-lap-") + info->test_suite_name() + "-" + info->name() +
                                          "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    highscore = folder / "highscore.txt";
    timer = makeTimer();
  }
  ~LapTimerTest() override { fs::remove_all(folder); }

  std::unique_ptr<LapTimer> makeTimer() { return makeTimer(highscore); }
  std::unique_ptr<LapTimer> makeTimer(const fs::path& recordFile) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(log);
    auto logger = std::make_shared<spdlog::logger>("GameLayer", sink);
    logger->set_pattern("%l|%v");
    return std::make_unique<LapTimer>(logger, recordFile);
  }

  // Every line logged since the last call, as "level|text".
  std::vector<std::string> takeLog() {
    std::vector<std::string> lines;
    std::istringstream text(log.str());
    for (std::string line; std::getline(text, line);)
      lines.push_back(line);
    log.str("");
    return lines;
  }

  // Drives on the track outside the line for the given time.
  void drive(float seconds, float dt = 0.05f) {
    const long steps = std::lround(seconds / dt);
    for (long i = 0; i < steps; ++i)
      timer->update(true, false, kHeadingMinusZ, dt);
  }
  // One step entering the line, then one leaving it.
  void crossLine(const glm::quat& rotation = kHeadingMinusZ, float dt = 0.05f) {
    timer->update(true, true, rotation, dt);
    timer->update(true, false, rotation, dt);
  }

  std::ostringstream log;
  fs::path folder;
  fs::path highscore;
  std::unique_ptr<LapTimer> timer;
};

using Lines = std::vector<std::string>;

TEST_F(LapTimerTest, FirstEntryStartsTheFirstLapWithoutRecording) {
  drive(1.0f);
  EXPECT_FALSE(timer->isLapTimerRunning());
  EXPECT_EQ(timer->getLapTime(), 0.0f);

  timer->update(true, true, kHeadingMinusZ, 0.05f);
  EXPECT_TRUE(timer->isLapTimerRunning());
  EXPECT_TRUE(timer->isLapValid());
  EXPECT_EQ(timer->getLapTime(), 0.0f);
  EXPECT_EQ(timer->getLastLapTime(), 0.0f);
  EXPECT_FALSE(timer->hasBestLap());
  EXPECT_EQ(timer->getFinishBannerTime(), 1.0f);
  EXPECT_EQ(takeLog(), Lines{"info|Timer started."});
  EXPECT_FALSE(fs::exists(highscore));

  // Staying inside the line is not another entry.
  for (int i = 0; i < 5; ++i)
    timer->update(true, true, kHeadingMinusZ, 0.05f);
  EXPECT_TRUE(takeLog().empty());
  EXPECT_NEAR(timer->getLapTime(), 0.25f, 1e-5f);
}

TEST_F(LapTimerTest, ValidLapRecordsLastAndBestAndSavesOnlyARecord) {
  crossLine();
  drive(80.0f, 0.1f);
  timer->update(true, true, kHeadingMinusZ, 0.1f);
  const float firstLap = timer->getLastLapTime();
  // The entering step still counts: 0.05 leaving the line, 80 s of driving, 0.1 entering it.
  EXPECT_NEAR(firstLap, 80.15f, 5e-3f);
  EXPECT_EQ(timer->getBestLapTime(), firstLap);
  EXPECT_TRUE(timer->isLapTimerRunning());
  EXPECT_EQ(timer->getLapTime(), 0.0f);
  std::ostringstream expected;
  expected << firstLap;
  EXPECT_EQ(readFile(highscore), expected.str());
  EXPECT_FALSE(fs::exists(folder / "highscore.txt.tmp"));
  EXPECT_EQ(takeLog(), (Lines{"info|Timer started.", fmt::format("info|All-time highscore saved: {}", firstLap),
                              "info|Timer started."}));

  // A slower lap becomes the last lap but leaves the record and its file alone.
  timer->update(true, false, kHeadingMinusZ, 0.1f);
  drive(90.0f, 0.1f);
  timer->update(true, true, kHeadingMinusZ, 0.1f);
  EXPECT_NEAR(timer->getLastLapTime(), 90.2f, 5e-3f);
  EXPECT_EQ(timer->getBestLapTime(), firstLap);
  EXPECT_EQ(readFile(highscore), expected.str());
  EXPECT_EQ(takeLog(), Lines{"info|Timer started."});
}

TEST_F(LapTimerTest, LapsDrivenWithoutRecordsAreTimedAndCountedButNeverKept) {
  timer->keepRecords(false);
  crossLine();
  drive(60.0f, 0.1f);
  crossLine();
  EXPECT_EQ(timer->getLinePasses(), 2);
  // 0.05 leaving the line, 60 s of driving, 0.05 entering it.
  EXPECT_NEAR(timer->getLastLapTime(), 60.1f, 5e-3f);
  EXPECT_FALSE(timer->hasBestLap());
  timer->toggleTimer();
  timer->toggleTimer();
  EXPECT_FALSE(timer->hasBestLap()) << "a stopped clock is no record either";
  EXPECT_FALSE(fs::exists(highscore));

  // The player takes the wheel on a lap the clock started by hand while the autopilot drove: that
  // lap stays untimed, and the player's first lap from the line is the record.
  ASSERT_TRUE(timer->isLapTimerRunning());
  timer->keepRecords(true);
  EXPECT_TRUE(timer->isLapUntimed());
  drive(70.0f, 0.1f);
  timer->carProgressed(timer->getLapLength());
  crossLine();
  EXPECT_EQ(timer->getLinePasses(), 3);
  EXPECT_FALSE(timer->hasBestLap()) << "the lap the autopilot started became the record";
  EXPECT_FALSE(timer->isLapUntimed());
  drive(70.0f, 0.1f);
  crossLine();
  EXPECT_NEAR(timer->getBestLapTime(), 70.1f, 5e-3f);
  EXPECT_TRUE(fs::exists(highscore));
}

TEST_F(LapTimerTest, TakingTheWheelMidLapLeavesTheAutopilotsLapUntimedUntilTheLine) {
  timer->keepRecords(false);
  crossLine();
  drive(40.0f, 0.1f);
  takeLog();
  timer->keepRecords(true);
  EXPECT_FALSE(timer->isLapTimerRunning());
  EXPECT_TRUE(timer->isLapUntimed());
  EXPECT_EQ(takeLog(), (Lines{"info|The lap in progress is the autopilot's and stays untimed: the clock starts at "
                              "the line"}));
  drive(40.0f, 0.1f);
  crossLine();
  EXPECT_EQ(timer->getCompletedLaps(), 0) << "half an autopilot lap counted as a lap";
  EXPECT_FALSE(timer->hasBestLap());
  EXPECT_FALSE(fs::exists(highscore));
  EXPECT_TRUE(timer->isLapTimerRunning()) << "the player's first lap starts at the line";
  EXPECT_FALSE(timer->isLapUntimed());

  // Taking the wheel before the line, or keeping records twice, leaves nothing untimed.
  timer->keepRecords(true);
  EXPECT_TRUE(timer->isLapTimerRunning());
  LapTimer waiting(std::make_shared<spdlog::logger>("GameLayer"), folder / "other.txt");
  waiting.keepRecords(false);
  waiting.keepRecords(true);
  EXPECT_FALSE(waiting.isLapUntimed());
}

struct DirectionCase {
  float headingDegrees;
  bool rightWay;
};

class LapDirectionTest : public LapTimerTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(LapDirectionTest, OnlyAnEntryWithin60DegreesOfMinusZCounts) {
  const DirectionCase& param = GetParam();
  const glm::quat rotation = heading(param.headingDegrees);
  for (int entry = 0; entry < 2; ++entry) {
    timer->update(true, true, rotation, 0.05f);
    for (int i = 0; i < 10; ++i)
      timer->update(true, true, rotation, 0.05f);
    timer->update(true, false, rotation, 0.05f);
    const Lines lines = takeLog();
    if (param.rightWay) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), "info|Timer started.") << entry;
    } else {
      EXPECT_EQ(lines, Lines{"warning|Wrong Way!"}) << entry;
    }
  }
  EXPECT_EQ(timer->isLapTimerRunning(), param.rightWay);
  EXPECT_EQ(timer->getFinishBannerTime() > 0.0f, param.rightWay);
  EXPECT_EQ(timer->getLastLapTime() > 0.0f, param.rightWay);
}

INSTANTIATE_TEST_SUITE_P(Headings, LapDirectionTest,
                         ::testing::Values(DirectionCase{0.0f, true}, DirectionCase{55.0f, true},
                                           DirectionCase{-55.0f, true}, DirectionCase{65.0f, false},
                                           DirectionCase{-90.0f, false}, DirectionCase{180.0f, false}),
                         [](const auto& testCase) {
                           const int degrees = static_cast<int>(testCase.param.headingDegrees);
                           return (degrees < 0 ? "Minus" + std::to_string(-degrees) : std::to_string(degrees)) + "deg";
                         });

TEST_F(LapTimerTest, OffTrackTimeAddsUpOverTheLapUntilItInvalidates) {
  crossLine();
  takeLog();
  const std::vector<float> offTrackAfter{0.04f, 0.08f, 0.0f};
  for (size_t excursion = 0; excursion < offTrackAfter.size(); ++excursion) {
    drive(1.0f);
    timer->update(false, false, kHeadingMinusZ, 0.04f);
    EXPECT_TRUE(timer->isOffTrack());
    EXPECT_NEAR(timer->getOffTrackTime(), offTrackAfter[excursion], 1e-6f) << excursion;
    timer->update(true, false, kHeadingMinusZ, 0.05f);
    EXPECT_FALSE(timer->isOffTrack());
  }
  EXPECT_FALSE(timer->isLapValid());
  EXPECT_FALSE(timer->isLapTimerRunning());
  EXPECT_EQ(timer->getLapTime(), 0.0f);
  // Set to 0.1 in the invalidating step, then run down in that step and the next.
  EXPECT_NEAR(timer->getInvalidBannerTime(), 0.1f - 0.04f - 0.05f, 1e-6f);
  EXPECT_EQ(takeLog(), Lines{"warning|Lap invalidated due to track limits."});

  // Further excursions in the invalid lap collect time without another warning.
  for (int i = 0; i < 10; ++i)
    timer->update(false, false, kHeadingMinusZ, 0.05f);
  EXPECT_TRUE(takeLog().empty());
  EXPECT_NEAR(timer->getOffTrackTime(), 0.5f, 1e-5f);
}

TEST_F(LapTimerTest, InvalidLapRecordsNothingAndStartsAFreshLap) {
  crossLine();
  drive(30.0f);
  for (int i = 0; i < 3; ++i)
    timer->update(false, false, kHeadingMinusZ, 0.05f);
  ASSERT_FALSE(timer->isLapValid());
  drive(30.0f);
  takeLog();

  timer->update(true, true, kHeadingMinusZ, 0.05f);
  EXPECT_EQ(timer->getLastLapTime(), 0.0f);
  EXPECT_FALSE(timer->hasBestLap());
  EXPECT_FALSE(fs::exists(highscore));
  EXPECT_TRUE(timer->isLapValid());
  EXPECT_TRUE(timer->isLapTimerRunning());
  EXPECT_EQ(timer->getOffTrackTime(), 0.0f);
  EXPECT_EQ(timer->getFinishBannerTime(), 1.0f);
  EXPECT_EQ(takeLog(), Lines{"info|Timer started."});
}

TEST_F(LapTimerTest, BannersRunDownAndStop) {
  crossLine(kHeadingMinusZ, 0.3f);
  EXPECT_NEAR(timer->getFinishBannerTime(), 0.7f, 1e-6f);
  drive(0.9f, 0.3f);
  EXPECT_NEAR(timer->getFinishBannerTime(), -0.2f, 1e-5f);
  drive(0.6f, 0.3f);
  EXPECT_NEAR(timer->getFinishBannerTime(), -0.2f, 1e-5f);
}

TEST_F(LapTimerTest, EachTimerOwnsItsLineState) {
  timer->update(true, true, kHeadingMinusZ, 0.05f);
  // A second layer's timer must see its own first entry, not the other timer's line state.
  std::unique_ptr<LapTimer> other = makeTimer();
  takeLog();
  other->update(true, true, kHeadingMinusZ, 0.05f);
  EXPECT_TRUE(other->isLapTimerRunning());
  EXPECT_EQ(takeLog(), Lines{"info|Timer started."});
}

TEST_F(LapTimerTest, ManualTimerRecordsEvenAnInvalidLap) {
  crossLine();
  for (int i = 0; i < 3; ++i)
    timer->update(false, false, kHeadingMinusZ, 0.05f);
  ASSERT_FALSE(timer->isLapValid());
  takeLog();

  timer->toggleTimer();
  EXPECT_TRUE(timer->isLapTimerRunning());
  EXPECT_FALSE(timer->isLapValid()) << "T does not touch validity";
  timer->update(true, false, kHeadingMinusZ, 81.53f);
  timer->carProgressed(timer->getLapLength());
  timer->toggleTimer();
  EXPECT_FALSE(timer->isLapTimerRunning());
  EXPECT_EQ(timer->getBestLapTime(), 81.53f);
  EXPECT_EQ(timer->getLastLapTime(), 0.0f);
  const float best = timer->getBestLapTime();
  EXPECT_EQ(takeLog(), (Lines{"info|Timer started.", "info|Timer stopped at 81.53s",
                              fmt::format("info|All-time highscore saved: {}", best), "info|New all-time record!"}));
  EXPECT_EQ(readFile(highscore), "81.53");

  timer->toggleTimer();
  drive(90.0f, 0.01f);
  timer->carProgressed(timer->getLapLength());
  timer->toggleTimer();
  EXPECT_EQ(timer->getBestLapTime(), best);
  EXPECT_EQ(takeLog(), (Lines{"info|Timer started.", "info|Timer stopped at 90.00s"}));
}

// A stray T on the grid, 10 m before the line, must not turn the first pass of the line into a
// one-second record lap: the clock it started ends no lap short of a lap's length.
TEST_F(LapTimerTest, AClockStartedByHandEndsALapAtTheLineOnlyAfterALapsLength) {
  timer->toggleTimer();
  drive(0.9f);
  timer->carProgressed(12.0f);
  takeLog();
  crossLine();
  EXPECT_EQ(timer->getLastLapTime(), 0.0f);
  EXPECT_FALSE(timer->hasBestLap());
  EXPECT_EQ(takeLog(), (Lines{fmt::format("info|Not kept as a lap: the car came 12 m of the {:.0f} m lap since the "
                                          "clock started",
                                          timer->getLapLength()),
                              "info|Timer started."}));

  // The clock the line started times the next lap as ever; so does one started by hand that has
  // gone the whole way round.
  // Line to line: 0.05 s leaving it, 80 s, 0.05 s entering it; from T: 80 s and the entry.
  for (const float lapTime : {80.1f, 80.05f}) {
    drive(80.0f, 0.1f);
    timer->carProgressed(timer->getLapLength() - 0.5f);
    crossLine();
    EXPECT_NEAR(timer->getLastLapTime(), lapTime, 5e-3f);
    EXPECT_TRUE(timer->hasBestLap());
    timer->toggleTimer();
    timer->toggleTimer();
    timer->carProgressed(0.5f);
  }
}

struct ManualStopCase {
  const char* name;
  float secondsBeforeStart;
  float metresBeforeStart; // covered while the clock stood
  bool crossesLine;        // the clock restarts at the line half-way
  float seconds;
  float metresShortOfALap; // covered while the clock ran, short of the lap's length
  bool kept;
};

class ManualStopTest : public LapTimerTest, public ::testing::WithParamInterface<ManualStopCase> {};

// A stop of the clock by hand is a lap, and can be the record, only when the car has gone a whole
// lap's length since the clock started; otherwise the log says why the time was not kept.
TEST_P(ManualStopTest, CountsAsALapOnlyAfterALapsDistanceSinceTheClockStarted) {
  const ManualStopCase& param = GetParam();
  const float lap = timer->getLapLength();
  ASSERT_GT(lap, 1000.0f) << "the race circuit's length";
  drive(param.secondsBeforeStart);
  timer->carProgressed(param.metresBeforeStart);
  timer->toggleTimer();
  const float covered = lap - param.metresShortOfALap;
  if (param.crossesLine) {
    timer->carProgressed(covered / 2.0f);
    crossLine();
  }
  drive(param.seconds);
  timer->carProgressed(param.crossesLine ? covered / 2.0f : covered);
  takeLog();
  timer->toggleTimer();

  EXPECT_FALSE(timer->isLapTimerRunning()) << "the clock stops either way";
  EXPECT_EQ(timer->hasBestLap(), param.kept);
  EXPECT_EQ(fs::exists(highscore), param.kept);
  const Lines lines = takeLog();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], fmt::format("info|Timer stopped at {:.2f}s", timer->getLapTime()));
  if (param.kept) {
    EXPECT_EQ(lines.back(), "info|New all-time record!");
  } else {
    const float metres = param.crossesLine ? covered / 2.0f : covered;
    EXPECT_EQ(lines, (Lines{lines[0], fmt::format("info|Not kept as a lap: the car came {:.0f} m of the {:.0f} m "
                                                  "lap since the clock started",
                                                  metres, lap)}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ManualStopTest,
    ::testing::Values(ManualStopCase{"StrayPress", 0.0f, 0.0f, false, 0.9f, 3000.0f, false},
                      ManualStopCase{"AMetreShort", 0.0f, 0.0f, false, 85.0f, 1.0f, false},
                      ManualStopCase{"DrivenBeforeTheStartDoesNotCount", 40.0f, 2500.0f, false, 30.0f, 1500.0f, false},
                      ManualStopCase{"TheLineRestartsTheCount", 0.0f, 0.0f, true, 85.0f, 0.0f, false},
                      ManualStopCase{"AWholeLap", 0.0f, 0.0f, false, 85.0f, 0.0f, true},
                      ManualStopCase{"MoreThanALap", 5.0f, 100.0f, false, 120.0f, -900.0f, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LapTimerTest, ManualResetClearsOnlyTheLapInProgress) {
  crossLine();
  drive(40.0f);
  crossLine();
  for (int i = 0; i < 3; ++i)
    timer->update(false, false, kHeadingMinusZ, 0.05f);
  timer->update(false, false, kHeadingMinusZ, 0.01f);
  timer->toggleTimer();
  drive(0.2f);
  ASSERT_FALSE(timer->isLapValid());
  ASSERT_TRUE(timer->isLapTimerRunning());
  ASSERT_GT(timer->getOffTrackTime(), 0.0f);
  const float last = timer->getLastLapTime();
  const float best = timer->getBestLapTime();
  const float finishBanner = timer->getFinishBannerTime();
  const float invalidBanner = timer->getInvalidBannerTime();
  ASSERT_GT(last, 0.0f);
  ASSERT_GT(finishBanner, 0.0f);
  takeLog();

  timer->resetLap();
  EXPECT_FALSE(timer->isLapTimerRunning());
  EXPECT_EQ(timer->getLapTime(), 0.0f);
  EXPECT_TRUE(timer->isLapValid());
  EXPECT_EQ(timer->getOffTrackTime(), 0.0f);
  EXPECT_EQ(timer->getLastLapTime(), last);
  EXPECT_EQ(timer->getBestLapTime(), best);
  EXPECT_EQ(timer->getFinishBannerTime(), finishBanner);
  EXPECT_EQ(timer->getInvalidBannerTime(), invalidBanner);
  EXPECT_TRUE(takeLog().empty());

  // After R the next right-way entry starts a lap without recording the aborted one.
  timer->update(true, true, kHeadingMinusZ, 0.05f);
  EXPECT_EQ(timer->getLastLapTime(), last);
}

// A start and a stop in one frame (T pressed twice quickly) time nothing: the real record stays,
// in memory and in its file.
TEST_F(LapTimerTest, AStopAtZeroSecondsNeverBecomesTheRecord) {
  writeFile(highscore, "83.25");
  timer->loadHighscore();
  takeLog();
  for (int i = 0; i < 3; ++i) {
    timer->toggleTimer();
    timer->toggleTimer();
  }
  EXPECT_FALSE(timer->isLapTimerRunning());
  EXPECT_EQ(timer->getBestLapTime(), 83.25f);
  EXPECT_EQ(readFile(highscore), "83.25");
  const Lines lines = takeLog();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "info|Timer stopped at 0.00s");

  // Without a record to protect, a zero stop still sets none.
  std::unique_ptr<LapTimer> fresh = makeTimer(folder / "fresh.txt");
  fresh->toggleTimer();
  fresh->toggleTimer();
  EXPECT_FALSE(fresh->hasBestLap());
  EXPECT_FALSE(fs::exists(folder / "fresh.txt"));
}

TEST_F(LapTimerTest, RecordSurvivesARestartInItsShortestForm) {
  timer->toggleTimer();
  timer->update(true, false, kHeadingMinusZ, 83.456789f);
  timer->carProgressed(timer->getLapLength());
  timer->toggleTimer();
  EXPECT_EQ(readFile(highscore), "83.4568");
  EXPECT_EQ(fs::directory_iterator(folder)->path(), highscore) << "no temporary file left behind";

  std::unique_ptr<LapTimer> restarted = makeTimer();
  takeLog();
  restarted->loadHighscore();
  EXPECT_EQ(restarted->getBestLapTime(), 83.4568f);
  EXPECT_EQ(takeLog(), Lines{"info|Loaded all-time highscore: 83.4568"});
}

struct LoadCase {
  const char* content;
  float best; // FLT_MAX: no record
  bool warns;
};

class HighscoreLoadTest : public LapTimerTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(HighscoreLoadTest, ReadsTheFirstNumberAndRejectsNonsense) {
  const LoadCase& param = GetParam();
  writeFile(highscore, param.content);
  timer->loadHighscore();
  EXPECT_EQ(timer->getBestLapTime(), param.best);
  const Lines lines = takeLog();
  if (param.best < FLT_MAX) {
    EXPECT_EQ(lines, Lines{fmt::format("info|Loaded all-time highscore: {}", param.best)});
  } else if (param.warns) {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("warning|")) << lines[0];
    EXPECT_NE(lines[0].find(highscore.string()), std::string::npos) << "names the file: " << lines[0];
  } else {
    EXPECT_TRUE(lines.empty());
  }
  EXPECT_EQ(readFile(highscore), param.content) << "loading never rewrites the file";
}

INSTANTIATE_TEST_SUITE_P(Contents, HighscoreLoadTest,
                         ::testing::Values(LoadCase{"112.5", 112.5f, false},
                                           LoadCase{"  95.5 and more text", 95.5f, false},
                                           LoadCase{"\n\t61.25\n", 61.25f, false}, LoadCase{"86400", 86400.0f, false},
                                           LoadCase{"abc", FLT_MAX, false}, LoadCase{"", FLT_MAX, false},
                                           LoadCase{"-5", FLT_MAX, true}, LoadCase{"0", FLT_MAX, true},
                                           LoadCase{"86401", FLT_MAX, true}, LoadCase{"1e40", FLT_MAX, true},
                                           LoadCase{"3.4028235e38", FLT_MAX, true}),
                         [](const auto& testCase) { return "Content" + std::to_string(testCase.index); });

TEST_F(LapTimerTest, MissingFileMeansNoRecordAndNothingLogged) {
  timer->loadHighscore();
  EXPECT_FALSE(timer->hasBestLap());
  EXPECT_TRUE(takeLog().empty());
  // With no record there is nothing to save, so no file appears.
  timer->saveHighscore();
  EXPECT_FALSE(fs::exists(highscore));
}

TEST_F(LapTimerTest, UnwritableFileKeepsTheRecordInMemoryAndWarnsOnce) {
  const fs::path unwritablePath = folder / "missing-folder" / "highscore.txt";
  std::unique_ptr<LapTimer> unwritable = makeTimer(unwritablePath);
  unwritable->toggleTimer();
  unwritable->update(true, false, kHeadingMinusZ, 70.0f);
  unwritable->carProgressed(unwritable->getLapLength());
  unwritable->toggleTimer();
  // The game saves once more as it shuts down: the same record does not warn twice.
  unwritable->saveHighscore();
  EXPECT_EQ(unwritable->getBestLapTime(), 70.0f);
  EXPECT_FALSE(fs::exists(folder / "missing-folder"));
  EXPECT_EQ(takeLog(),
            (Lines{"info|Timer started.", "info|Timer stopped at 70.00s",
                   fmt::format("warning|The record 70 could not be saved to {} (No such file or directory): the file "
                               "keeps what it held",
                               unwritablePath.string()),
                   "info|New all-time record!"}));
}

TEST_F(LapTimerTest, FailedSaveLeavesTheOldRecordFileWhole) {
  writeFile(highscore, "90");
  timer->toggleTimer();
  timer->update(true, false, kHeadingMinusZ, 50.0f);
  timer->carProgressed(timer->getLapLength());
  takeLog();
  // A disk that takes no more than a byte per file makes the write fail before the rename; the
  // limit belongs to the process, so the save runs in a child of this one.
  const auto stopUnderTheLimit = [&] {
    const rlimit limit{1, 1};
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    timer->toggleTimer();
    const Lines expected{"info|Timer stopped at 50.00s",
                         fmt::format("warning|The record 50 could not be saved to {} (File too large): the file keeps "
                                     "what it held",
                                     highscore.string()),
                         "info|New all-time record!"};
    const bool kept = readFile(highscore) == "90" && takeLog() == expected;
    std::_Exit(kept ? 0 : 1);
  };
  EXPECT_EXIT(stopUnderTheLimit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LapTimerTest, BestLapResetDeletesTheFileForGood) {
  writeFile(highscore, "77.5");
  timer->loadHighscore();
  ASSERT_EQ(timer->getBestLapTime(), 77.5f);
  timer->resetBestLap();
  EXPECT_FALSE(timer->hasBestLap());
  EXPECT_FALSE(fs::exists(highscore));
  // The layer saves on shut-down; without a new record that must not bring the file back.
  timer->saveHighscore();
  EXPECT_FALSE(fs::exists(highscore));
  // Resetting again with no file is fine.
  EXPECT_NO_THROW(timer->resetBestLap());
}

} // namespace
} // namespace orvo
