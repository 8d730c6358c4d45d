#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace orvo {

// Where the game reads its assets and keeps the player's files. An empty folder is the working
// folder, and the files' names stay relative to it.
struct GameFolders {
  // The folder whose `assets` folder the game reads; the game works in it (see enterGameFolders).
  std::filesystem::path assets;
  // config.ini.
  std::filesystem::path settings;
  // highscore.txt, ghost.txt, telemetry.txt, exported laps and replays.
  std::filesystem::path records;

  // Started in a folder of its own assets: everything in the working folder, as in a build folder.
  bool inWorkingFolder() const { return assets.empty(); }
};

// What the choice of folders depends on, gathered from the process by currentFolderFacts.
struct FolderFacts {
  std::filesystem::path workingFolder;
  // The folder the program's own file is in; empty when it cannot be told.
  std::filesystem::path programFolder;
  // The environment's XDG_CONFIG_HOME, XDG_DATA_HOME and HOME; none when unset.
  std::optional<std::string> configHome;
  std::optional<std::string> dataHome;
  std::optional<std::string> home;
  // Whether a folder is there (the file system, or a test's list).
  std::function<bool(const std::filesystem::path&)> isFolder;
};

// The installed data folder relative to the folder of the installed program (<prefix>/bin ->
// <prefix>/share/orvo), so that a prefix moved elsewhere still finds its assets.
inline constexpr const char* kInstalledDataFromProgram = "../share/orvo";

// Started in a folder that has an `assets` folder: everything there. Otherwise the assets come
// from the install prefix found from the program's own folder, the settings go to
// $XDG_CONFIG_HOME/orvo (~/.config/orvo) and the records to $XDG_DATA_HOME/orvo
// (~/.local/share/orvo). An error names every place it looked.
std::expected<GameFolders, std::string> chooseGameFolders(const FolderFacts& facts);

// The rule above in words, for --help.
std::string gameFoldersRule();

// The working folder, the program's folder and the environment of this process.
FolderFacts currentFolderFacts();

// Logs the folders; for installed assets creates the player's folders (a failure warns: the saves
// will warn again, naming their files) and moves the working folder to the assets' folder. Every
// file the game writes there has an absolute path: the prefix is read, never written. False when
// the folder cannot be entered (said in the log).
bool enterGameFolders(const GameFolders& folders);

} // namespace orvo
