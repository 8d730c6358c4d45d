// Saves that fail the way a player's disk makes them fail: the save folder on a file system that is
// full, or mounted read-only. Each is a small tmpfs mounted inside the test's own scratch folder,
// in a mount namespace of this process alone, so no mount outlives the test or is seen beside it.
// Without the right to mount, the tests show as skipped.
#include "EarlierSaves.h"
#include "HeadlessRace.h"
#include "ScratchPath.h"

#include "framework/VideoSettings.h"
#include "game/race/RaceLoop.h"
#include "game/car/Autopilot.h"
#include "game/level/Circuit.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace orvo {
namespace {

namespace fs = std::filesystem;

// Why this process cannot mount file systems of its own; empty when it can.
std::string& mountProblem() {
  static std::string problem;
  return problem;
}

// Whether a mount this process sees passes new mounts on to other namespaces.
bool anyMountShared() {
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);)
    if (line.substr(0, line.find(" - ")).find(" shared:") != std::string::npos)
      return true;
  return false;
}

// Mounts made from here on are this process's alone and go with it.
void privateMounts() {
  if (::unshare(CLONE_NEWNS) != 0) {
    mountProblem() = fmt::format("no mount namespace of its own: {}", std::strerror(errno));
    return;
  }
  // In a chroot "/" is no mount point of its own: then the mounts under it must be private already.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 && anyMountShared())
    mountProblem() = fmt::format("the mounts cannot be made private: {}", std::strerror(errno));
}

std::string readWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::set<std::string> listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

enum class Failure { Full, ReadOnly };

// The save files of an earlier run on a tmpfs of their own, then filled to the last byte or
// remounted read-only. The record is slow enough for the autopilot's lap to beat it.
class FailingSavesFolder {
public:
  explicit FailingSavesFolder(Failure failure) : path(test::scratchPath("orvo-failing-saves-")) {
    fs::remove_all(path);
    fs::create_directories(path);
    if (::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m,mode=0755") != 0) {
      problem = fmt::format("cannot mount a tmpfs on {}: {}", path.string(), std::strerror(errno));
      return;
    }
    mounted = true;
    for (const auto& [name, text] : files)
      std::ofstream(path / name, std::ios::binary) << text;
    if (failure == Failure::Full)
      fill();
    else if (::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      problem = fmt::format("cannot remount {} read-only: {}", path.string(), std::strerror(errno));
  }
  ~FailingSavesFolder() {
    if (mounted)
      ::umount2(path.c_str(), MNT_DETACH);
    fs::remove_all(path);
  }
  FailingSavesFolder(const FailingSavesFolder&) = delete;
  FailingSavesFolder& operator=(const FailingSavesFolder&) = delete;

  fs::path operator/(const char* name) const { return path / name; }
  const fs::path& folder() const { return path; }
  // Why the folder could not be made as asked; empty when it was.
  const std::string& getProblem() const { return problem; }

  const std::pair<const char*, std::string> files[4] = {{"config.ini", "width=1280\nheight=720\nfullscreen=1\n"},
                                                        {"highscore.txt", "200"},
                                                        {"ghost.txt", test::ghostOfALap(200.0f)},
                                                        {"telemetry.txt", test::telemetryOfALap(200.0f)}};

private:
  // Takes every byte left: large writes first, then single bytes into the filler's last page.
  void fill() {
    const int filler = ::open((path / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (filler < 0) {
      problem = fmt::format("cannot create the filler: {}", std::strerror(errno));
      return;
    }
    const std::string block(65536, 'f');
    for (const size_t size : {block.size(), size_t{1}})
      while (::write(filler, block.data(), size) > 0) {
      }
    if (errno != ENOSPC)
      problem = fmt::format("filling {} stopped with: {}", path.string(), std::strerror(errno));
    ::close(filler);
  }

  fs::path path;
  bool mounted = false;
  std::string problem;
};

struct FailureCase {
  Failure failure;
  const char* reason;
};

class FailedSaves : public ::testing::TestWithParam<FailureCase> {};

// Start-up, a settings change, then a lap that beats the record: every save fails, each warns once
// with the file's name and the reason, and every file holds what the earlier run left.
TEST_P(FailedSaves, WarnOnceNamingTheFileAndTheReasonAndKeepTheOldFiles) {
  if (!mountProblem().empty())
    GTEST_SKIP() << mountProblem();
  FailingSavesFolder folder(GetParam().failure);
  if (!folder.getProblem().empty())
    GTEST_SKIP() << folder.getProblem();
  const std::set<std::string> before = listing(folder.folder());

  CapturedLog log;
  const auto previousDefault = spdlog::default_logger();
  spdlog::set_default_logger(log.getLogger());
  VideoSettings settings;
  settings.load(folder / "config.ini");
  settings.volume = 40;
  settings.save(folder / "config.ini");

  HeadlessRace race(log.getLogger(), folder / "highscore.txt");
  race.getLaps().loadHighscore();
  race.getRace().getHotLap().loadGhost();
  race.getRace().getTelemetry().loadRecord();
  Autopilot pilot(race.getCar(), level::Circuit::race());
  constexpr float kStep = RaceLoop::kStepSeconds;
  for (int step = 0; step < 400 / kStep && race.getLaps().getCompletedLaps() < 1; ++step) {
    pilot.drive(kStep);
    race.frame(kStep);
  }
  // The game saves the record once more as it shuts down.
  race.getLaps().saveHighscore();
  spdlog::set_default_logger(previousDefault);
  ASSERT_EQ(race.getLaps().getCompletedLaps(), 1) << log.text();
  EXPECT_EQ(race.getLaps().getBestLapTime(), race.getLaps().getLastLapTime()) << "the run still shows its record";

  const std::string text = log.text();
  for (const auto& [name, old] : folder.files) {
    SCOPED_TRACE(name);
    const std::string file = (folder / name).string();
    const std::string warning = fmt::format("could not be saved to {} ({})", file, GetParam().reason);
    const size_t first = text.find(warning);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(warning, first + 1), std::string::npos) << "warned more than once:\n" << text;
    EXPECT_EQ(readWhole(folder / name), old) << "the old file is not whole";
  }
  EXPECT_EQ(listing(folder.folder()), before) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Disks, FailedSaves,
                         ::testing::Values(FailureCase{Failure::Full, "No space left on device"},
                                           FailureCase{Failure::ReadOnly, "Read-only file system"}),
                         [](const auto& test) { return test.param.failure == Failure::Full ? "Full" : "ReadOnly"; });

} // namespace
} // namespace orvo

int main(int argc, char** argv) {
  // Before any thread starts: a process with threads cannot take a mount namespace of its own.
  orvo::privateMounts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
