/*
 * Decides where assets, settings and records live, then prepares the process for it.
 * currentFolderFacts gathers the surroundings, chooseGameFolders turns them into folders or an
 * error without touching the process itself, and enterGameFolders creates folders and changes the
 * working folder. Gather the facts before entering, because entering can change the working folder
 * they describe.
 */
#include "GameFolders.h"

#include "EnvironmentVariable.h"

#include <SDL3/SDL_filesystem.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <system_error>

namespace orvo {

namespace {

// A variable of the XDG base directories counts only when it holds an absolute path; otherwise
// the folder below HOME that the standard names stands in.
std::expected<std::filesystem::path, std::string> baseFolder(const std::optional<std::string>& variable,
                                                             std::string_view variableName,
                                                             const std::optional<std::string>& home,
                                                             std::string_view belowHome) {
  // An empty or relative value is not absolute and is treated like an unset one.
  if (variable && std::filesystem::path(*variable).is_absolute())
    return std::filesystem::path(*variable);
  if (home && std::filesystem::path(*home).is_absolute())
    return std::filesystem::path(*home) / belowHome;
  return std::unexpected(
      fmt::format("neither {} nor HOME names an absolute folder to keep the player's files in", variableName));
}

} // namespace

// A working folder with assets wins before the environment is looked at, so that case needs
// neither HOME nor the XDG variables. The default GameFolders has empty paths, which
// inWorkingFolder recognises.
std::expected<GameFolders, std::string> chooseGameFolders(const FolderFacts& facts) {
  if (facts.isFolder(facts.workingFolder / "assets"))
    return GameFolders{};

  // A program in /opt/game/bin gives /opt/game/share/orvo. The ".." is removed from the text
  // alone, without following symbolic links. An unknown program folder stays empty, so it cannot
  // turn into a path relative to the working folder.
  const std::filesystem::path installed = facts.programFolder.empty()
                                              ? std::filesystem::path()
                                              : (facts.programFolder / kInstalledDataFromProgram).lexically_normal();
  if (installed.empty() || !facts.isFolder(installed / "assets")) {
    const std::string installedPlace = installed.empty() ? std::string("beside the program (its own folder is unknown)")
                                                         : (installed / "assets").string();
    return std::unexpected(fmt::format("There is no assets folder in {} nor in {}: the game reads its models, "
                                       "textures and shaders from the assets folder of the folder it is started "
                                       "in, or else from the one installed with it",
                                       facts.workingFolder.string(), installedPlace));
  }
  // Either base folder failing fails the whole choice, so a returned GameFolders has all three
  // paths set or none.
  auto config = baseFolder(facts.configHome, "XDG_CONFIG_HOME", facts.home, ".config");
  if (!config)
    return std::unexpected(config.error());
  auto data = baseFolder(facts.dataHome, "XDG_DATA_HOME", facts.home, ".local/share");
  if (!data)
    return std::unexpected(data.error());
  // With only HOME=/home/player set, settings become /home/player/.config/orvo and records
  // /home/player/.local/share/orvo.
  return GameFolders{.assets = installed, .settings = *config / "orvo", .records = *data / "orvo"};
}

// Repeats the logic of chooseGameFolders as fixed text, so a change to either has to be made in
// both.
std::string gameFoldersRule() {
  return "Started in a folder that has an assets folder (a build folder), the game reads and writes\n"
         "everything there. Otherwise it reads its assets from share/orvo of the prefix it is installed\n"
         "in, keeps config.ini in $XDG_CONFIG_HOME/orvo (~/.config/orvo) and its records (highscore.txt,\n"
         "ghost.txt, telemetry.txt, telemetry.csv) in $XDG_DATA_HOME/orvo (~/.local/share/orvo).\n";
}

FolderFacts currentFolderFacts() {
  std::error_code error;
  FolderFacts facts;
  // The error_code form does not throw on failure; the path is then empty. SDL's base path ends in
  // a separator, so parent_path below merely strips it: "/usr/bin/" becomes "/usr/bin".
  facts.workingFolder = std::filesystem::current_path(error);
  // Resolved from the running program itself (not argv[0]), so a moved prefix is found too.
  if (const char* base = SDL_GetBasePath(); base != nullptr)
    facts.programFolder = std::filesystem::path(base).parent_path();
  facts.configHome = environmentVariable("XDG_CONFIG_HOME");
  facts.dataHome = environmentVariable("XDG_DATA_HOME");
  facts.home = environmentVariable("HOME");
  // A folder that cannot be examined counts as not there.
  facts.isFolder = [](const std::filesystem::path& folder) {
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored);
  };
  return facts;
}

bool enterGameFolders(const GameFolders& folders) {
  if (folders.inWorkingFolder()) {
    std::error_code error;
    spdlog::info("Assets, settings and records in the working folder {}",
                 std::filesystem::current_path(error).string());
    return true;
  }
  spdlog::info("Assets from {}, settings in {}, records in {}", (folders.assets / "assets").string(),
               folders.settings.string(), folders.records.string());
  // The player's folders are absolute here, so the later change of working folder does not affect
  // them. A failure to create one does not stop the game.
  for (const std::filesystem::path& folder : {folders.settings, folders.records}) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
      spdlog::warn("Cannot create the folder {}: {}", folder.string(), error.message());
  }
  // The asset paths stay relative, as in a build folder.
  std::error_code error;
  // From here on, relative paths resolve against the installed assets. Failure is fatal to the
  // caller's start, since those paths would miss.
  std::filesystem::current_path(folders.assets, error);
  if (error) {
    spdlog::critical("Cannot work in {}: {}", folders.assets.string(), error.message());
    return false;
  }
  return true;
}

} // namespace orvo
