#include "SaveGenerations.h"

#include <gtest/gtest.h>

#include "framework/AtomicFile.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvo::test {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return "<missing>";
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A fresh folder under the system's temporary folder, removed with the object.
struct TemporaryFolder {
  explicit TemporaryFolder(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TemporaryFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// The save writer running in its own process, its output read through a pipe.
class WriterProcess {
public:
  WriterProcess(const std::filesystem::path& folder, int firstGeneration) {
    int ends[2];
    if (::pipe(ends) != 0)
      throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    const std::string program = ORVO_SAVE_WRITER;
    const std::string folderText = folder.string();
    const std::string generationText = std::to_string(firstGeneration);
    char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folderText.c_str()),
                         const_cast<char*>(generationText.c_str()), nullptr};
    const int spawned = posix_spawn(&process, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    output = ends[0];
    if (spawned != 0)
      throw std::system_error(spawned, std::generic_category(), "posix_spawn " + program);
  }
  ~WriterProcess() {
    if (process > 0) {
      ::kill(process, SIGKILL);
      ::waitpid(process, nullptr, 0);
    }
    ::close(output);
  }
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

  // True once the writer has written its first generation.
  bool waitUntilReady() const {
    char line[6] = {};
    size_t got = 0;
    while (got < 5) {
      const ssize_t n = ::read(output, line + got, 5 - got);
      if (n <= 0)
        return false;
      got += static_cast<size_t>(n);
    }
    return std::string(line) == "ready";
  }

  // Kills it with SIGKILL and reports whether it died of that signal (and not of its own fault).
  bool kill() {
    ::kill(process, SIGKILL);
    int status = 0;
    ::waitpid(process, &status, 0);
    process = 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

private:
  pid_t process = 0;
  int output = -1;
};

const std::string kFiles[] = {"config.ini", "highscore.txt"};

// What the game's writers put in each file for an even and an odd generation.
struct Generations {
  Generations() {
    TemporaryFolder even("orvo-saves-even");
    TemporaryFolder odd("orvo-saves-odd");
    writeSaveGeneration(even.path, 0);
    writeSaveGeneration(odd.path, 1);
    for (int f = 0; f < 2; ++f) {
      content[f][0] = readFile(even.path / kFiles[f]);
      content[f][1] = readFile(odd.path / kFiles[f]);
    }
  }
  bool whole(int file, const std::string& text) const { return text == content[file][0] || text == content[file][1]; }
  std::string content[2][2];
};

std::vector<std::string> folderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

TEST(AtomicSaves, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFilesWhole) {
  const Generations generations;
  const auto& expected = generations.content;
  for (int f = 0; f < 2; ++f) {
    ASSERT_NE(expected[f][0], expected[f][1]) << kFiles[f];
    ASSERT_NE(expected[f][0].size(), expected[f][1].size()) << kFiles[f];
  }

  TemporaryFolder folder("orvo-saves-killed");
  writeSaveGeneration(folder.path, 0);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
  int seen[2][2] = {};
  constexpr int kKills = 1000;
  for (int kill = 0; kill < kKills; ++kill) {
    WriterProcess writer(folder.path, kill % 2);
    ASSERT_TRUE(writer.waitUntilReady()) << "the save writer did not start (kill " << kill << ")";
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_TRUE(writer.kill()) << "the save writer ended by itself (kill " << kill << ")";
    for (int f = 0; f < 2; ++f) {
      const std::string content = readFile(folder.path / kFiles[f]);
      const bool whole = content == expected[f][0] || content == expected[f][1];
      ASSERT_TRUE(whole) << kFiles[f] << " after kill " << kill << " holds \"" << content << "\"";
      ++seen[f][content == expected[f][1] ? 1 : 0];
    }
  }
  // Both generations must have been on disk at a kill, or the writer was never rewriting anything.
  for (int f = 0; f < 2; ++f) {
    EXPECT_GT(seen[f][0], 0) << kFiles[f];
    EXPECT_GT(seen[f][1], 0) << kFiles[f];
    std::printf("%s after %d kills: even generation %d times, odd %d times\n", kFiles[f].c_str(), kKills, seen[f][0],
                seen[f][1]);
  }
}

TEST(AtomicSaves, TwoGamesSavingInOneFolderNeverPutAHalfWrittenFileInPlace) {
  const Generations generations;
  TemporaryFolder folder("orvo-saves-two-games");
  writeSaveGeneration(folder.path, 0);
  WriterProcess first(folder.path, 0);
  WriterProcess second(folder.path, 1);
  ASSERT_TRUE(first.waitUntilReady());
  ASSERT_TRUE(second.waitUntilReady());
  // Read while both rewrite the two files as fast as they can.
  for (int look = 0; look < 3000; ++look) {
    for (int f = 0; f < 2; ++f) {
      const std::string content = readFile(folder.path / kFiles[f]);
      ASSERT_TRUE(generations.whole(f, content)) << kFiles[f] << " at look " << look << " holds \"" << content << "\"";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(first.kill());
  EXPECT_TRUE(second.kill());
}

// The ways a save can fail, each leaving the old file as it was and no temporary file behind.
TEST(AtomicSaves, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* what;
    // Prepares the folder and returns the path to save to.
    std::function<std::filesystem::path(const std::filesystem::path&)> prepare;
    // Limits the writing process: the save runs in a child process when set.
    rlim_t largestFile = RLIM_INFINITY;
  };
  const Case cases[] = {
      {"the name is a folder's",
       [](const std::filesystem::path& folder) {
         std::filesystem::create_directory(folder / "config.ini");
         std::ofstream(folder / "config.ini" / "inside") << "kept";
         return folder / "config.ini";
       }},
      {"the folder is missing", [](const std::filesystem::path& folder) { return folder / "gone" / "config.ini"; }},
      {"the disk takes no more than a few bytes",
       [](const std::filesystem::path& folder) {
         std::ofstream(folder / "config.ini") << "old";
         return folder / "config.ini";
       },
       4},
  };
  const std::string text(4096, 'x');
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    TemporaryFolder folder("orvo-saves-failing");
    const std::filesystem::path target = test.prepare(folder.path);
    const std::vector<std::string> before = folderListing(folder.path);
    const std::string old = readFile(target);
    if (test.largestFile == RLIM_INFINITY) {
      EXPECT_FALSE(writeFileAtomically(target, text));
    } else {
      // The limit belongs to the process: a child of this one takes it, and says what the save said.
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const rlimit limit{test.largestFile, test.largestFile};
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(writeFileAtomically(target, text) ? 1 : 0);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail";
    }
    EXPECT_EQ(folderListing(folder.path), before);
    EXPECT_EQ(readFile(target), old);
  }
}

} // namespace
} // namespace orvo::test
