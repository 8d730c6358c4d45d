#pragma once

#include <filesystem>
#include <string_view>

namespace orvo {

// Replaces the file's content as a whole: the text goes to a temporary file in the same folder,
// which is then renamed over the old one, so a crash while writing never leaves a cut file.
// Returns false, leaving the old file untouched, when the text cannot be written.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text);

} // namespace orvo
