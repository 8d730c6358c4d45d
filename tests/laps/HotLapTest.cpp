/*
 * Checks lap comparison from recording to display: traces, sector times, live differences, their
 * texts, the ghost's file and pose, and the numbering of corners. Most timing tests use driveLap,
 * which feeds a simulated car through LapRecorder and SectorClock frame by frame and returns the
 * trace, the sector times and the frames themselves. A trace serves as the reference that another
 * lap, or the same one, is compared with by distance. The file tests write such a trace, or a
 * damaged copy of its text, and load it through HotLap.
 */
#include "game/objects/GhostCarObject.h"
#include "game/hud/Hud.h"
#include "game/laps/GhostFile.h"
#include "game/laps/HotLap.h"
#include "game/laps/LapSectors.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace orvo {
namespace {

namespace fs = std::filesystem;

// Gives round numbers: at 30 m/s a lap takes 100 s and each 1000 m sector 33.333 s.
constexpr float kLapLength = 3000.0f;

// A lap driven along +X at a speed that depends on the distance, one frame every 1/60 s with a
// hiccup every seventh frame, recorded as the game records a lap.
struct DrivenLap {
  // The trace and the sector times come from two separate classes fed with the same frames, so
  // comparing them tests one against the other.
  LapTrace trace;
  std::array<std::optional<float>, kSectorCount> sectors;
  std::vector<std::pair<float, float>> frames; // lap time, distance
};

// Steps the car by the speed at the start of each frame until a frame reaches the line. The loop
// has no other end, so speedAt must return positive speeds over the whole lap.
DrivenLap driveLap(const std::function<float(float)>& speedAt) {
  DrivenLap lap;
  LapRecorder recorder;
  SectorClock clock(kLapLength);
  recorder.start(0.0f, {});
  clock.start();
  // Summed in double, so that a hundred seconds of frames add up to the same time in every lap.
  double time = 0.0;
  double distance = 0.0;
  for (int frame = 1;; ++frame) {
    // Uneven frames make sure that nothing relies on a constant step: most last 16.7 ms, each
    // seventh 50 ms.
    const double dt = frame % 7 == 0 ? 0.05 : 1.0 / 60.0;
    const double next = distance + speedAt(static_cast<float>(distance)) * dt;
    // The crossing time is interpolated within the frame. From 2999.8 m to 3000.3 m the line lies
    // 0.2 / 0.5 = 0.4 of the way, so 0.4 of dt is added. This last frame goes to finish() only and
    // is not in frames.
    if (next >= kLapLength) {
      // The line is crossed inside this frame.
      const auto lapTime = static_cast<float>(time + dt * (kLapLength - distance) / (next - distance));
      lap.trace = recorder.finish(lapTime, kLapLength, Pose{.position = {kLapLength, 0.0f, 0.0f}});
      clock.finish(lapTime);
      lap.sectors = clock.getTimes();
      return lap;
    }
    time += dt;
    distance = next;
    // Narrowed to float only here, after the sums, so rounding does not build up from frame to
    // frame.
    const auto t = static_cast<float>(time);
    const auto d = static_cast<float>(distance);
    recorder.record(t, d, Pose{.position = {d, 0.0f, 0.0f}});
    clock.update(t, d);
    lap.frames.emplace_back(t, d);
  }
}

// 30 m/s all round; the slower lap loses exactly one second in the second sector.
float steadySpeed(float) {
  return 30.0f;
}
// A sector of 1000 m takes 33.333 s at 30 m/s; one second more is 34.333 s, so the speed is 1000 /
// 34.333 = 29.126 m/s. The range includes 1000 m and excludes 2000 m.
float slowerInSectorTwo(float distance) {
  const float sector = kLapLength / 3.0f;
  const float slowed = sector / (sector / 30.0f + 1.0f);
  return distance >= sector && distance < 2.0f * sector ? slowed : 30.0f;
}

TEST(Sectors, ALapAgainstItselfIsLevelAtEveryDistanceAndInEverySector) {
  const DrivenLap lap = driveLap(steadySpeed);
  // Looks up each driven frame in the lap's own trace. The frames don't fall on the trace's
  // samples, so this measures the error of reading between them.
  for (const auto& [time, distance] : lap.frames)
    ASSERT_NEAR(time - lap.trace.timeAt(distance), 0.0f, 1e-4f) << "at " << distance << " m";
  const auto reference = sectorTimes(lap.trace, kLapLength);
  for (size_t i = 0; i < reference.size(); ++i) {
    ASSERT_TRUE(lap.sectors[i].has_value());
    EXPECT_NEAR(*lap.sectors[i], 100.0f / 3.0f, 1e-3f);
    // Compared as text, since three decimals are what the player sees: tiny differences must show
    // as 0.000 without a sign.
    EXPECT_EQ(deltaText(*lap.sectors[i] - reference[i]), "0.000");
  }
}

TEST(Sectors, ASecondLostInSectorTwoShowsThereAndNowhereElse) {
  const DrivenLap best = driveLap(steadySpeed);
  const DrivenLap slower = driveLap(slowerInSectorTwo);
  const auto reference = sectorTimes(best.trace, kLapLength);
  // A loss belongs to the sector where it happened: sector 3 is back to 0.000 although the lap as
  // a whole is a second behind.
  const char* expected[] = {"0.000", "+1.000", "0.000"};
  for (size_t i = 0; i < reference.size(); ++i) {
    ASSERT_TRUE(slower.sectors[i].has_value());
    EXPECT_EQ(deltaText(*slower.sectors[i] - reference[i]), expected[i]) << "sector " << i + 1;
  }
  EXPECT_EQ(sectorText(2, SectorReadout{.time = *slower.sectors[1], .delta = *slower.sectors[1] - reference[1]}),
            "S2  34.333  +1.000");

  // The live delta: level through sector 1, growing through sector 2, a second behind after it.
  float lastDelta = 0.0f;
  for (const auto& [time, distance] : slower.frames) {
    // Both laps are compared at the same distance, and positive means behind. At 1500 m the slower
    // lap is at 33.333 + 17.167 = 50.5 s and the best at 50.0 s, so the difference is +0.5.
    const float delta = time - best.trace.timeAt(distance);
    if (distance < kLapLength / 3.0f)
      ASSERT_NEAR(delta, 0.0f, 1e-3f) << distance;
    else if (distance < 2.0f * kLapLength / 3.0f)
      ASSERT_GE(delta, lastDelta - 1e-4f) << distance;
    else
      ASSERT_EQ(deltaText(delta), "+1.000") << distance;
    // Kept so that sector 2 can be checked for a difference that never shrinks, apart from 1e-4 s
    // of rounding noise.
    lastDelta = delta;
  }
}

TEST(LapPanelTexts, SignedSoColourIsNeverTheOnlyCue) {
  const struct {
    float seconds;
    const char* text;
    ImVec4 color;
  } cases[] = {
      {-0.2144f, "-0.214", {0.3f, 1.0f, 0.3f, 1.0f}}, {1.0f, "+1.000", {1.0f, 0.3f, 0.3f, 1.0f}},
      {0.0004f, "0.000", {1.0f, 1.0f, 1.0f, 1.0f}},   {-0.0004f, "0.000", {1.0f, 1.0f, 1.0f, 1.0f}},
      {12.3456f, "+12.346", {1.0f, 0.3f, 0.3f, 1.0f}},
  };
  // Differences that round to zero get neither sign nor colour: 0.0004 and -0.0004 both read 0.000
  // in white, so text and colour agree.
  for (const auto& c : cases) {
    EXPECT_EQ(deltaText(c.seconds), c.text) << c.seconds;
    const ImVec4 color = deltaColor(c.seconds);
    // Red and green are enough to tell the three colours apart: a gain is (0.3, 1), a loss (1,
    // 0.3) and level (1, 1).
    EXPECT_EQ(color.x, c.color.x) << c.seconds;
    EXPECT_EQ(color.y, c.color.y) << c.seconds;
  }
  EXPECT_EQ(sectorText(3, SectorReadout{}), "S3  --.---");
  // Metres are rounded to whole numbers and seconds to two decimals: 812.4 gives 812 and 0.736
  // gives 0.74. Without a corner, as in the next case, the text begins with the distance.
  EXPECT_EQ(lapLossText(LapLoss{.corner = 3, .lapDistance = 812.4f, .offTrackSeconds = 0.736f}),
            "turn 3, 812 m into the lap: 0.74 s off the asphalt");
  EXPECT_EQ(lapLossText(LapLoss{.lapDistance = 2405.6f, .offTrackSeconds = 0.1f}),
            "2406 m into the lap: 0.10 s off the asphalt");
  EXPECT_EQ(sectorText(1, SectorReadout{.time = 35.5f}), "S1  35.500") << "no reference, no difference";
}

TEST(LapTrace, PoseAtALapTimeIsWhereTheCarWasThen) {
  // Round a 50 m circle at 30 m/s, facing along it, with uneven frames.
  constexpr float kRadius = 50.0f;
  // 30 m/s on a 50 m radius is 0.6 rad/s, so ten seconds cover about 6 rad, a little less than a
  // full circle, and no place is passed twice.
  constexpr float kRate = 30.0f / kRadius;
  const auto poseAt = [](float t) {
    return Pose{{kRadius * std::cos(kRate * t), 0.5f, kRadius * std::sin(kRate * t)},
                   glm::angleAxis(-kRate * t, glm::vec3(0.0f, 1.0f, 0.0f))};
  };
  LapRecorder recorder;
  recorder.start(0.0f, poseAt(0.0f));
  std::vector<float> times;
  float t = 0.0f;
  for (int frame = 1; t < 10.0f; ++frame) {
    // Each fifth frame lasts 90 ms, the others 13 ms, so the trace has to fill its regular samples
    // from irregular poses.
    t += frame % 5 == 0 ? 0.09f : 0.013f;
    recorder.record(t, 30.0f * t, poseAt(t));
    times.push_back(t);
  }
  const LapTrace trace = recorder.finish(t, 30.0f * t, poseAt(t));
  // Division rounded down counts the full intervals; the 2 adds the sample at time zero and the
  // one at the end. With an interval of 0.05 s, a lap of 10.02 s would have 200 + 2 = 202.
  EXPECT_EQ(trace.samples.size(), static_cast<size_t>(t / trace.interval) + 2) << "one every interval, and the end";
  for (const float time : times) {
    const Pose ghost = trace.poseAt(time);
    const Pose recorded = poseAt(time);
    // The car covers 2.7 m in a 90 ms frame, and a straight line between its ends cuts the arc by
    // about 1.8 cm, which the 2 cm limit still admits.
    ASSERT_LT(glm::distance(ghost.position, recorded.position), 0.02f) << "at " << time << " s";
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. 0.9999 allows about 1.6 degrees.
    ASSERT_GT(std::abs(glm::dot(ghost.rotation, recorded.rotation)), 0.9999f) << "at " << time << " s";
  }
  EXPECT_LT(glm::distance(trace.poseAt(t + 5.0f).position, poseAt(t).position), 0.001f) << "held at the end";
}

// A record file and its ghost in a fresh folder, with a hot lap reading them and a log to read.
class GhostFileTest : public ::testing::Test {
protected:
  // Uses a logger of its own, unlike the shared game logger, so the string holds only what this
  // test's objects write. The pattern leaves just the message text.
  GhostFileTest() {
    folder = fs::temp_directory_path() /
             ("orvo-ghost-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    logger = std::make_shared<spdlog::logger>("GameLayer", std::make_shared<spdlog::sinks::ostream_sink_st>(log));
    logger->set_pattern("%v");
    laps = std::make_unique<LapTimer>(logger, folder / "highscore.txt");
    // HotLap is given the timer by reference, so laps is declared before hotLap and is destroyed
    // after it.
    hotLap = std::make_unique<HotLap>(level::Circuit::race(), *laps, logger, ghostFileBeside(folder / "highscore.txt"));
  }
  ~GhostFileTest() override { fs::remove_all(folder); }

  // Truncating replaces the file of the previous case, and the stream closes on return, so a load
  // right afterwards reads the complete text.
  void writeGhost(const std::string& text) const {
    std::ofstream file(hotLap->getGhostPath(), std::ios::binary | std::ios::trunc);
    file << text;
  }

  fs::path folder;
  std::ostringstream log;
  std::shared_ptr<spdlog::logger> logger;
  std::unique_ptr<LapTimer> laps;
  std::unique_ptr<HotLap> hotLap;
};

TEST_F(GhostFileTest, TheTraceComesBackFromItsFileUnchanged) {
  const LapTrace written = driveLap(slowerInSectorTwo).trace;
  ASSERT_TRUE(writeGhostFile(hotLap->getGhostPath(), written));
  EXPECT_EQ(hotLap->getGhostPath(), folder / "ghost.txt");

  hotLap->loadGhost();
  ASSERT_NE(hotLap->getReference(), nullptr) << log.str();
  const LapTrace& read = *hotLap->getReference();
  // Exact equality on floats is intended: the text file must carry enough digits for each value to
  // come back bit for bit as the same number.
  EXPECT_EQ(read.lapTime, written.lapTime);
  EXPECT_EQ(read.interval, written.interval);
  ASSERT_EQ(read.samples.size(), written.samples.size());
  for (size_t i = 0; i < read.samples.size(); ++i) {
    ASSERT_EQ(read.samples[i].distance, written.samples[i].distance) << i;
    ASSERT_EQ(read.samples[i].pose.position, written.samples[i].pose.position) << i;
    ASSERT_EQ(read.samples[i].pose.rotation, written.samples[i].pose.rotation) << i;
  }
  EXPECT_NE(log.str().find("Loaded the ghost of a 101.000 s lap"), std::string::npos) << log.str();
}

TEST_F(GhostFileTest, AMissingFileIsNoGhostAndNoWarning) {
  hotLap->loadGhost();
  EXPECT_EQ(hotLap->getReference(), nullptr);
  // Having no ghost file is a normal state, unlike a damaged one, so not even an information line
  // is expected.
  EXPECT_EQ(log.str(), "");
}

TEST_F(GhostFileTest, DamagedOldOrAbsurdFilesAreIgnoredWithAWarningNamingThem) {
  const std::string good = ghostFileText(driveLap(steadySpeed).trace);
  const auto lines = [&] {
    std::vector<std::string> split;
    std::istringstream in(good);
    for (std::string line; std::getline(in, line);)
      split.push_back(line);
    return split;
  }();
  const auto join = [](const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
      text += part + "\n";
    return text;
  };
  // Changes one line in a copy, so each case has a single fault. Index 0 is the version, 1 the lap
  // time and interval, 2 the sample count; samples start at index 3, which makes index 10 sample 8
  // in the messages.
  const auto replaced = [&](size_t index, const std::string& line) {
    std::vector<std::string> copy = lines;
    copy[index] = line;
    return join(copy);
  };
  // A sample line holds the distance, three position values and four rotation values. The distance
  // of 200 in the pose cases stays ahead of the samples before it, so the rejection comes from the
  // position or the rotation alone.
  const struct {
    const char* name;
    std::string text;
    const char* problem;
  } cases[] = {
      {"empty", "", "the first line is \"\""},
      {"older version", "orvo-ghost 0\n" + good.substr(good.find('\n') + 1), "the first line is \"orvo-ghost 0\""},
      {"cut short", good.substr(0, good.size() / 2), "it ends after"},
      {"header not numbers", replaced(1, "fast lap"), "are not all numbers"},
      {"negative lap time", replaced(1, "-100 0.05"), "is not plausible"},
      {"absurd sample count", replaced(2, "99999999"), "samples do not fit"},
      {"not a number in a sample", replaced(10, "nan 1 2 3 0 0 0 1"), "sample 8 holds something other than numbers"},
      {"car far away", replaced(10, "200 1e9 0 0 0 0 0 1"), "sample 8 is not a pose"},
      {"driving backwards", replaced(10, "0 0 0 0 0 0 0 1"), "sample 8 is not a pose"},
      {"not a rotation", replaced(10, "200 200 0 0 0 0 0 3"), "sample 8 is not a pose"},
      {"more after the end", good + "1 2 3\n", "there is more after its"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, or a warning from an earlier one could satisfy the checks below.
    log.str("");
    writeGhost(c.text);
    // A new HotLap starts without a reference, so a null result can't be left over from, or hidden
    // by, an earlier load.
    HotLap fresh(level::Circuit::race(), *laps, logger, hotLap->getGhostPath());
    fresh.loadGhost();
    EXPECT_EQ(fresh.getReference(), nullptr) << c.name;
    const std::string warning = "Ignoring the ghost in " + hotLap->getGhostPath().string() + ": ";
    EXPECT_NE(log.str().find(warning), std::string::npos) << c.name << ": " << log.str();
    EXPECT_NE(log.str().find(c.problem), std::string::npos) << c.name << ": " << log.str();
  }
}

TEST(GhostCar, HiddenOnlyWhereItWouldFillTheViewFromTheCockpit) {
  const glm::vec3 car{10.0f, 0.0f, -50.0f};
  // The limit is pinned between two distances: 6.9 m is hidden, while 5 m along both axes is 7.07
  // m and is drawn. Having no ghost at all stays empty rather than becoming a default pose.
  const struct {
    std::optional<Pose> ghost;
    bool drawn;
  } cases[] = {
      {std::nullopt, false},
      {Pose{.position = car}, false},
      {Pose{.position = car + glm::vec3(0.0f, 0.0f, -6.9f)}, false},
      {Pose{.position = car + glm::vec3(5.0f, 0.0f, 5.0f)}, true},
      {Pose{.position = car + glm::vec3(0.0f, 0.0f, -40.0f)}, true},
  };
  for (const auto& c : cases) {
    const auto drawn = GhostCarObject::visiblePose(c.ghost, car);
    EXPECT_EQ(drawn.has_value(), c.drawn) << (c.ghost ? glm::distance(c.ghost->position, car) : -1.0f);
    if (drawn) {
      // The function only decides on visibility; a ghost that is drawn must not be moved.
      EXPECT_EQ(drawn->position, c.ghost->position);
    }
  }
}

TEST(CircuitCorners, NumberedInDrivingOrderWithDoubleApexesAsOne) {
  const level::Circuit& circuit = level::Circuit::race();
  const auto corners = circuit.corners();
  int arcs = 0;
  for (const level::CircuitPiece& piece : circuit.getPieces())
    arcs += piece.isArc();
  // Fatal because the lines below index the list and take its last element. Eleven arcs with two
  // pairs merged leave nine corners.
  ASSERT_EQ(corners.size(), 9u) << "11 arcs, two pairs of them joined by a few metres of straight";
  EXPECT_EQ(arcs, 11);
  for (size_t i = 0; i < corners.size(); ++i) {
    EXPECT_EQ(corners[i].number, static_cast<int>(i) + 1);
    EXPECT_LT(corners[i].entry, corners[i].exit);
    if (i > 0) {
      // Neighbours closer than this would be arcs that should have been merged into one corner.
      EXPECT_GT(corners[i].entry, corners[i - 1].exit + 20.0f);
    }
  }
  EXPECT_EQ(corners[0].entry, 380.0f) << "turn 1 ends the start straight";

  // At 350 m the car is 30 m short of turn 1, whose entry is at 380 m, and already counts as
  // there. Between two corners the nearer one wins, and distances beyond one lap wrap round.
  const struct {
    float distance;
    std::optional<int> corner;
  } cases[] = {
      {150.0f, std::nullopt},                         // the middle of the start straight
      {350.0f, 1},                                    // braking for turn 1
      {corners[0].exit + 10.0f, 1},                   // just out of turn 1, with turn 2 40 m on
      {corners[1].entry - 5.0f, 2},                   // nearer turn 2
      {circuit.length() - 5.0f, std::nullopt},        // at the line
      {corners.back().exit + circuit.length(), 9},    // a lap later
  };
  for (const auto& c : cases) {
    const auto corner = circuit.cornerNear(c.distance, HotLap::kCornerReach);
    EXPECT_EQ(corner.has_value(), c.corner.has_value()) << c.distance;
    // Both sides are tested before being read, so a mismatch is reported by the check above
    // instead of reading an empty optional.
    if (corner && c.corner) {
      EXPECT_EQ(corner->number, *c.corner) << c.distance;
    }
  }
}

} // namespace
} // namespace orvo
