#pragma once

#include <filesystem>
#include <string_view>

namespace orvo {

// Replaces the file's content as a whole: the text goes to a temporary file in the same folder,
// which is flushed to the disk and then renamed over the old one, and the folder is flushed after
// the rename. A crash or a power cut at any moment leaves the old content or the new, never a cut
// file. Returns false, leaving the old file untouched, when the text cannot be written.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text);

} // namespace orvo
