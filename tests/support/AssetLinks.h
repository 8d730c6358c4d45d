#pragma once

#include <filesystem>

namespace orvo::test {

// Lays out `to` as the built assets folder `from` with one link per file (and real folders), so a
// test may replace or remove any single file without touching the build's own.
inline void linkAssetFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
    const std::filesystem::path target = to / std::filesystem::relative(entry.path(), from);
    if (entry.is_directory())
      std::filesystem::create_directories(target);
    else
      std::filesystem::create_symlink(entry.path(), target);
  }
}

} // namespace orvo::test
