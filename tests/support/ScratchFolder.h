#pragma once

#include "ScratchPath.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace orvo::test {

// A fresh folder in the system's temporary folder, of the running test alone, that is the
// working folder while the object lives: the files the game writes (record, settings) land there,
// and it sees the built assets through a link (or a copy of their textures that a test may edit).
class ScratchFolder {
public:
  enum class Assets { Linked, TexturesCopied };

  ScratchFolder(std::string_view prefix, Assets assets) : home(std::filesystem::current_path()) {
    folder = scratchPath(prefix);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (assets == Assets::Linked) {
      std::filesystem::create_directory_symlink(home / "assets", folder / "assets");
    } else {
      std::filesystem::create_directories(folder / "assets");
      std::filesystem::copy(home / "assets" / "textures", folder / "assets" / "textures");
    }
    std::filesystem::current_path(folder);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
  std::filesystem::path home;
  std::filesystem::path folder;
};

} // namespace orvo::test
