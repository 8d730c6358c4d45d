#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace orvo {

// Reads a save file (config.ini, highscore.txt, ghost.txt) whole. No value means the file is
// absent, which is the normal first run; an error says why a file that is there cannot be read
// ("Permission denied", say), which a caller must tell from absence: such a file still holds what
// an earlier run saved, so it is left alone rather than replaced.
std::expected<std::optional<std::string>, std::string> readSaveFile(const std::filesystem::path& path);

} // namespace orvo
