/*
 * Checks how the game picks its folders for assets, settings and records by running
 * chooseGameFolders over a table of described machines. Each row is turned by factsOf into the
 * FolderFacts the chooser takes, with the question of which folders exist answered from the row's
 * own list instead of the disk. The one test then compares the three folders, or looks for pieces
 * of the error text. Whether a row sets chosen decides which of the two is checked.
 */
#include "framework/GameFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvo {
namespace {

// Rows name only the fields that matter to them. A programFolder left out is an empty string,
// which is how a row says that the program's own folder is unknown.
struct FolderCase {
  std::string what;
  std::string workingFolder;
  std::string programFolder;
  // Unset and empty are different inputs: nullopt is a variable that does not exist, "" one that
  // is set to nothing, and the rows cover both.
  std::optional<std::string> configHome;
  std::optional<std::string> dataHome;
  std::optional<std::string> home;
  // The folders that exist.
  std::vector<std::string> folders;
  // Expected folders, or the pieces of the error.
  std::optional<GameFolders> chosen;
  // Read only when chosen is unset. Each piece must occur somewhere in the message, in any order.
  std::vector<std::string> errorNames;
};

FolderFacts factsOf(const FolderCase& test) {
  return FolderFacts{.workingFolder = test.workingFolder,
                     .programFolder = test.programFolder,
                     .configHome = test.configHome,
                     .dataHome = test.dataHome,
                     .home = test.home,
                     .isFolder = [folders = test.folders](const std::filesystem::path& folder) {
                       // The list is captured by copy, so the facts stay usable after the row they
                       // came from is gone. Folders match by exact text:
                       // "/usr/bin/../share/orvo/assets" would not be found where the row lists
                       // "/usr/share/orvo/assets".
                       return std::ranges::find(folders, folder.string()) != folders.end();
                     }};
}

// The expected assets folder is the one above "assets": a program in "/usr/bin" goes up to "/usr"
// and finds "/usr/share/orvo/assets", giving "/usr/share/orvo". Rows with a program elsewhere
// still list the "/usr" copy, to show that it is not picked up from there.
const std::vector<FolderCase> kCases = {
    {.what = "a build folder keeps everything where it is started, even beside an installed copy",
     .workingFolder = "/src/build",
     .programFolder = "/usr/bin",
     .home = "/home/ann",
     .folders = {"/src/build/assets", "/usr/share/orvo/assets"},
     .chosen = GameFolders{}},
    {.what = "installed: assets from the prefix, the player's files in the XDG folders",
     .workingFolder = "/home/ann",
     .programFolder = "/usr/bin",
     .configHome = "/home/ann/cfg",
     .dataHome = "/home/ann/data",
     .home = "/home/ann",
     .folders = {"/usr/share/orvo/assets"},
     .chosen =
         GameFolders{.assets = "/usr/share/orvo", .settings = "/home/ann/cfg/orvo", .records = "/home/ann/data/orvo"}},
    {.what = "unset XDG variables mean the folders below HOME",
     .workingFolder = "/tmp",
     .programFolder = "/usr/bin",
     .home = "/home/ann",
     .folders = {"/usr/share/orvo/assets"},
     .chosen = GameFolders{.assets = "/usr/share/orvo",
                           .settings = "/home/ann/.config/orvo",
                           .records = "/home/ann/.local/share/orvo"}},
    {.what = "empty or relative XDG variables are ignored",
     .workingFolder = "/tmp",
     .programFolder = "/usr/bin",
     .configHome = "",
     .dataHome = "relative/data",
     .home = "/home/ann",
     .folders = {"/usr/share/orvo/assets"},
     .chosen = GameFolders{.assets = "/usr/share/orvo",
                           .settings = "/home/ann/.config/orvo",
                           .records = "/home/ann/.local/share/orvo"}},
    {.what = "a moved prefix is found from the program's own folder",
     .workingFolder = "/home/ann",
     .programFolder = "/media/stick/games/orvo-0.1/bin",
     .home = "/home/ann",
     .folders = {"/usr/share/orvo/assets", "/media/stick/games/orvo-0.1/share/orvo/assets"},
     .chosen = GameFolders{.assets = "/media/stick/games/orvo-0.1/share/orvo",
                           .settings = "/home/ann/.config/orvo",
                           .records = "/home/ann/.local/share/orvo"}},
    {.what = "neither place has assets: both are named",
     .workingFolder = "/home/ann/Downloads",
     .programFolder = "/opt/orvo/bin",
     .home = "/home/ann",
     .folders = {"/usr/share/orvo/assets"},
     .errorNames = {"/home/ann/Downloads", "/opt/orvo/share/orvo/assets"}},
    {.what = "the program's folder unknown: the working folder and that much are named",
     .workingFolder = "/home/ann",
     .home = "/home/ann",
     .folders = {"/usr/share/orvo/assets"},
     .errorNames = {"/home/ann", "its own folder is unknown"}},
    {.what = "no folder for the settings: the variables are named",
     .workingFolder = "/",
     .programFolder = "/usr/bin",
     .dataHome = "/var/lib/ann",
     .folders = {"/usr/share/orvo/assets"},
     .errorNames = {"XDG_CONFIG_HOME", "HOME"}},
    {.what = "no folder for the records: the variables are named",
     .workingFolder = "/",
     .programFolder = "/usr/bin",
     .configHome = "/etc/ann",
     .home = "relative",
     .folders = {"/usr/share/orvo/assets"},
     .errorNames = {"XDG_DATA_HOME", "HOME"}},
};

TEST(GameFolders, ChoosesWhereTheGameReadsAndWrites) {
  for (const FolderCase& test : kCases) {
    SCOPED_TRACE(test.what);
    const auto chosen = chooseGameFolders(factsOf(test));
    if (test.chosen) {
      // A failed ASSERT leaves the whole test, so later rows do not run; going on would read
      // folders from a result that holds an error.
      ASSERT_TRUE(chosen) << chosen.error();
      EXPECT_EQ(chosen->assets, test.chosen->assets);
      EXPECT_EQ(chosen->settings, test.chosen->settings);
      EXPECT_EQ(chosen->records, test.chosen->records);
      // An empty assets path is the mark of running from the working folder, so the "/src/build"
      // row expects true and the installed rows false.
      EXPECT_EQ(chosen->inWorkingFolder(), test.chosen->assets.empty());
    } else {
      ASSERT_FALSE(chosen) << "chose " << chosen->assets;
      for (const std::string& name : test.errorNames)
        EXPECT_NE(chosen.error().find(name), std::string::npos) << chosen.error();
    }
  }
}

} // namespace
} // namespace orvo
