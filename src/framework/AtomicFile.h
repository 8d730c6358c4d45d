#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvo {

// Replaces the file's content as a whole: the text goes to a temporary file of this call's own in
// the same folder (a new name, created exclusively, so two games saving one file at once never
// share it), which is flushed to the disk and then renamed over the old one, and the folder is
// flushed after the rename. A crash or a power cut at any moment leaves the old content or the new,
// never a cut file. When the text cannot be written, returns the reason ("No space left on device",
// say), leaving the old file untouched and no temporary file behind; the caller names the file.
std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view text);

} // namespace orvo
