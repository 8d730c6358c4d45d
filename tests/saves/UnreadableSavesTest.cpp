// Save files that are there but cannot be read, as a player without the right to read them meets
// them. Root reads every file whatever its permissions, so this program gives up root's rights
// before its tests run.
#include "EarlierSaves.h"
#include "HeadlessRace.h"

#include "framework/VideoSettings.h"
#include "game/race/RaceLoop.h"
#include "game/car/Autopilot.h"
#include "game/laps/GhostFile.h"
#include "game/level/Circuit.h"
#include "game/replay/ReplayFile.h"
#include "game/telemetry/TelemetryFile.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvo {
namespace {

namespace fs = std::filesystem;

// Why the tests cannot show anything here; empty when they run as an unprivileged user.
std::string& privilegeProblem() {
  static std::string problem;
  return problem;
}

// Root becomes the user "nobody" for good; anyone else is unprivileged already.
void dropPrivileges() {
  if (::geteuid() != 0)
    return;
  constexpr uid_t kNobody = 65534;
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
    privilegeProblem() = fmt::format("running as root, and giving that up failed: {}", std::strerror(errno));
}

std::string readWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeWhole(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The save files of an earlier run in a folder of the test's own; the record is slow enough for
// the autopilot's lap to beat it.
class SavesFolder {
public:
  SavesFolder() {
    path = fs::temp_directory_path() /
           fmt::format("orvo-unreadable-{}-{}", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                       ::getpid());
    fs::remove_all(path);
    fs::create_directories(path);
    for (const auto& [name, text] : files)
      writeWhole(path / name, text);
  }
  ~SavesFolder() { fs::remove_all(path); }

  fs::path operator/(const char* name) const { return path / name; }

  const std::pair<const char*, std::string> files[5] = {{"config.ini", "width=1280\nheight=720\nfullscreen=1\n"},
                                                        {"highscore.txt", "200"},
                                                        {"ghost.txt", test::ghostOfALap(200.0f)},
                                                        {"telemetry.txt", test::telemetryOfALap(200.0f)},
                                                        {"replay.bin", test::replayOfALap(200.0f)}};

private:
  fs::path path;
};

// The file's content as the test can read it: it owns the file, so it may lift the lock first.
std::string unlockedContent(const fs::path& path) {
  if (::chmod(path.c_str(), 0600) != 0)
    return "<gone>";
  return readWhole(path);
}

TEST(UnreadableSaves, AreReportedAndLeftAloneWhileTheRunGoesOn) {
  if (!privilegeProblem().empty())
    GTEST_SKIP() << privilegeProblem();

  for (const char* unreadable : {"config.ini", "highscore.txt", "ghost.txt", "telemetry.txt", "replay.bin"}) {
    SCOPED_TRACE(unreadable);
    SavesFolder folder;
    const fs::path locked = folder / unreadable;
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    if (std::ifstream(locked).is_open())
      GTEST_SKIP() << "this user reads files it has no permission for: nothing here can be shown";

    CapturedLog log;
    const auto previousDefault = spdlog::default_logger();
    spdlog::set_default_logger(log.getLogger());

    // Start-up, then the pause menu's full-screen switch, which saves the settings.
    VideoSettings settings;
    settings.load(folder / "config.ini");
    settings.fullscreen = !settings.fullscreen;
    settings.save(folder / "config.ini");

    // The race reads its record, ghost and telemetry, then the autopilot drives a lap that beats them.
    HeadlessRace race(log.getLogger(), folder / "highscore.txt");
    race.getLaps().loadHighscore();
    race.getRace().getHotLap().loadGhost();
    race.getRace().getTelemetry().loadRecord();
    race.getRace().getReplays().loadRecord();
    Autopilot pilot(race.getCar(), level::Circuit::race());
    constexpr float kStep = RaceLoop::kStepSeconds;
    for (int step = 0; step < 400 / kStep && race.getLaps().getCompletedLaps() < 1; ++step) {
      pilot.drive(kStep);
      race.frame(kStep);
    }
    spdlog::set_default_logger(previousDefault);
    ASSERT_EQ(race.getLaps().getCompletedLaps(), 1) << log.text();
    const float lap = race.getLaps().getLastLapTime();
    EXPECT_EQ(race.getLaps().getBestLapTime(), lap) << "the lap is this run's record, shown as such";

    // Named with the reason, once.
    const std::string text = log.text();
    EXPECT_NE(text.find(locked.string()), std::string::npos) << text;
    const size_t reason = text.find("Permission denied");
    ASSERT_NE(reason, std::string::npos) << text;
    EXPECT_EQ(text.find("Permission denied", reason + 1), std::string::npos) << text;

    // The readable files are saved as usual, except a ghost, telemetry or replay that would replace
    // an unknown record's, and telemetry or a replay without its ghost.
    const std::string_view name(unreadable);
    if (name == "config.ini")
      EXPECT_EQ(settings.width, 1920) << "the defaults stand in for the settings that cannot be read";
    else
      EXPECT_EQ(readWhole(folder / "config.ini"), "width=1280\nheight=720\nfullscreen=0\nvolume=80\nquality=auto\n");
    if (name != "highscore.txt") {
      EXPECT_NEAR(std::stof(readWhole(folder / "highscore.txt")), lap, 0.01f);
    }
    if (name == "config.ini" || name == "telemetry.txt" || name == "replay.bin") {
      const auto ghost = readGhostFile(folder / "ghost.txt");
      ASSERT_TRUE(ghost.has_value()) << ghost.error();
      EXPECT_EQ(ghost->lapTime, lap);
    } else {
      EXPECT_EQ(unlockedContent(folder / "ghost.txt"), folder.files[2].second)
          << "the ghost of a lap that may be slower than the record replaced the record's";
    }
    if (name == "config.ini" || name == "replay.bin") {
      const auto telemetry = readTelemetryFile(folder / "telemetry.txt");
      ASSERT_TRUE(telemetry.has_value()) << telemetry.error();
      EXPECT_EQ(telemetry->lapTime, lap);
    } else {
      EXPECT_EQ(unlockedContent(folder / "telemetry.txt"), folder.files[3].second)
          << "the telemetry of a lap that may be slower than the record replaced the record's";
    }

    // The replay follows the ghost: written over only where the record's ghost was.
    if (name == "config.ini" || name == "telemetry.txt" || name == "replay.bin") {
      if (name != "replay.bin") {
        const auto replay = readReplayFile(folder / "replay.bin");
        ASSERT_TRUE(replay.has_value()) << replay.error();
        EXPECT_EQ(replay->lapTime, lap);
      }
    } else {
      EXPECT_EQ(unlockedContent(folder / "replay.bin"), folder.files[4].second)
          << "the replay of a lap that may be slower than the record replaced the record's";
    }

    // RESET RECORD deletes what it may; the locked file stays as it was through the whole run.
    race.getLaps().resetBestLap();
    const auto original =
        std::ranges::find(folder.files, name, [](const auto& file) { return std::string_view(file.first); });
    EXPECT_EQ(unlockedContent(locked), original->second) << "written over or deleted";
  }
}

} // namespace
} // namespace orvo

int main(int argc, char** argv) {
  orvo::dropPrivileges();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
