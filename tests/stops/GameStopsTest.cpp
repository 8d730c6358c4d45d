// The real game started in a scratch folder with one asset broken at a time: it must stop with
// status 1 and one critical line naming what failed, never abort, and leave the saves as they were.
#include "AssetLinks.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace orvo {
namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every file in the folder (not below assets) with its content.
std::map<std::string, std::string> savesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != "assets")
      files[entry.path().filename().string()] = readWhole(entry.path());
  return files;
}

// Replaces the link with a file of its own holding `text`.
void replaceAsset(const fs::path& folder, const std::string& asset, const std::string& text) {
  const fs::path path = folder / "assets" / asset;
  fs::remove(path);
  std::ofstream(path, std::ios::binary) << text;
}

struct GameRun {
  int status = -1;
  bool exited = false;
  std::string output;
};

// The game in `folder` with its standard output and errors caught in one file beside it, and the
// environment's variables with `changed` ("NAME=value") in place of theirs.
GameRun runGame(const fs::path& folder, const std::vector<std::string>& changed = {}) {
  std::vector<std::string> variables(changed);
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry(*variable);
    const auto sameName = [&](const std::string& ours) {
      return ours.substr(0, ours.find('=') + 1) == entry.substr(0, entry.find('=') + 1);
    };
    if (std::ranges::none_of(changed, sameName))
      variables.emplace_back(entry);
  }
  std::vector<char*> environment;
  for (std::string& variable : variables)
    environment.push_back(variable.data());
  environment.push_back(nullptr);

  const fs::path outputFile = folder.parent_path() / (folder.filename().string() + ".out");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const std::string program = ORVO_GAME;
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t process = 0;
  const int spawned = posix_spawn(&process, program.c_str(), &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  GameRun run;
  if (spawned != 0) {
    run.output = fmt::format("the game could not be started: {}", std::strerror(spawned));
    return run;
  }
  int status = 0;
  ::waitpid(process, &status, 0);
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  run.output = readWhole(outputFile);
  return run;
}

std::vector<std::string> criticalLines(const std::string& output) {
  std::istringstream lines(output);
  std::vector<std::string> critical;
  for (std::string line; std::getline(lines, line);)
    if (line.find("critical]") != std::string::npos)
      critical.push_back(line);
  return critical;
}

TEST(GameStops, ABrokenOrMissingAssetEndsTheGameWithOneMessageAndStatusOne) {
  struct Case {
    const char* what;
    // Breaks the scratch folder's assets.
    std::function<void(const fs::path& folder)> breakAssets;
    // What the one critical line must say, in pieces (file names are coloured apart in some).
    std::vector<std::string> message;
  };
  const fs::path scratch = fs::temp_directory_path() / fmt::format("orvo-game-stops-{}", ::getpid());
  const Case cases[] = {
      {"a model cut to 3,000 bytes",
       [](const fs::path& folder) {
         const std::string model = "models/chassis_without_cockpit.glb";
         replaceAsset(folder, model, readWhole(fs::path(ORVO_BUILT_ASSETS) / model).substr(0, 3000));
       },
       {"Failed to load glTF: assets/models/chassis_without_cockpit.glb"}},
      {"a model missing",
       [](const fs::path& folder) { fs::remove(folder / "assets/models/track_lite.glb"); },
       {"Failed to load glTF: assets/models/track_lite.glb"}},
      {"a texture replaced by junk",
       [](const fs::path& folder) { replaceAsset(folder, "textures/sun_glow.png", "no picture at all"); },
       {"Failed to load texture file", "sun_glow.png"}},
      {"a shader with a line of junk",
       [](const fs::path& folder) {
         const std::string shader = "shaders/phong.frag.glsl";
         std::string text = readWhole(fs::path(ORVO_BUILT_ASSETS) / shader);
         text.insert(text.find('\n') + 1, "this is no shader;\n");
         replaceAsset(folder, shader, text);
       },
       {"Failed to compile shader", "phong.frag.glsl"}},
      {"no assets folder",
       [](const fs::path& folder) { fs::remove_all(folder / "assets"); },
       {fmt::format("There is no assets folder in {}", (scratch / "no assets folder").string()),
        // Nor beside the program, as if it were installed.
        fmt::format("nor in {}", (fs::path(ORVO_GAME).parent_path() / "../share/orvo/assets").lexically_normal().string())}},
  };

  fs::remove_all(scratch);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const fs::path folder = scratch / test.what;
    fs::create_directories(folder);
    test::linkAssetFiles(ORVO_BUILT_ASSETS, folder / "assets");
    test.breakAssets(folder);
    // The saves of an earlier run, which the game must leave as they are.
    std::ofstream(folder / "config.ini") << "width=320\nheight=180\nfullscreen=0\n";
    std::ofstream(folder / "highscore.txt") << "95.5";
    std::ofstream(folder / "ghost.txt") << "orvo-ghost 1\n";
    const auto saves = savesIn(folder);

    const GameRun run = runGame(folder);
    EXPECT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.output;
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
    // The way out is checked by the validation layer the suite runs the game under.
    EXPECT_EQ(run.output.find("VUID-"), std::string::npos) << run.output;

    const std::vector<std::string> critical = criticalLines(run.output);
    ASSERT_EQ(critical.size(), 1u) << run.output;
    for (const std::string& piece : test.message)
      EXPECT_NE(critical[0].find(piece), std::string::npos) << "\"" << piece << "\" missing in " << critical[0];

    EXPECT_EQ(savesIn(folder), saves) << "a save was changed, or a file left behind";
  }
  fs::remove_all(scratch);
}

// The real game loses its device in the race: the tests' own layer answers a queue submission a
// few seconds in with VK_ERROR_DEVICE_LOST, and every wait and submission after it.
TEST(GameStops, ALostDeviceEndsTheGameWithOneMessageAndStatusOne) {
  const fs::path folder = fs::temp_directory_path() / fmt::format("orvo-device-lost-{}", ::getpid());
  fs::remove_all(folder);
  fs::create_directories(folder);
  test::linkAssetFiles(ORVO_BUILT_ASSETS, folder / "assets");
  std::ofstream(folder / "config.ini") << "width=320\nheight=180\nfullscreen=0\nvolume=80\nquality=low\n";
  std::ofstream(folder / "highscore.txt") << "95.5";
  const auto saves = savesIn(folder);

  // Without the validation layer: it would report what a lost device leaves unfinished.
  const GameRun run = runGame(folder, {"VK_ADD_LAYER_PATH=" ORVO_TEST_LAYER_DIR,
                                       "VK_INSTANCE_LAYERS=VK_LAYER_ORVO_out_of_date", "ORVO_DEVICE_LOST_SUBMIT=150"});
  EXPECT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.output;
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Start-up took"), std::string::npos) << "lost before the race started\n" << run.output;
  const std::vector<std::string> critical = criticalLines(run.output);
  ASSERT_EQ(critical.size(), 1u) << run.output;
  EXPECT_NE(critical[0].find("VK_ERROR_DEVICE_LOST"), std::string::npos) << critical[0];
  EXPECT_EQ(savesIn(folder), saves) << "a save was changed, or a file left behind";
  fs::remove_all(folder);
}

} // namespace
} // namespace orvo
