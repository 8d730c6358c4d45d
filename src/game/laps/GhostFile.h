#pragma once

#include "LapTrace.h"

#include <expected>
#include <filesystem>
#include <string>

namespace orvo {

// The best lap's trace on disk, beside the record: a version line, the lap's time and sample
// interval, the sample count, then one sample a line (distance, position, rotation x y z w).
inline constexpr const char* kGhostFileVersion = "orvo-ghost 1";

// The ghost file that belongs to a record file: same folder.
std::filesystem::path ghostFileBeside(const std::filesystem::path& recordFile);

std::string ghostFileText(const LapTrace& trace);
// The trace in `text`, or what is wrong with it: another version, a cut or damaged file, or values
// no lap of this game can have.
std::expected<LapTrace, std::string> parseGhostFile(const std::string& text);

// Reads the file; the error names the problem (the caller names the file).
std::expected<LapTrace, std::string> readGhostFile(const std::filesystem::path& path);
// Replaces the file whole or not at all; the reason when it could not be written.
std::expected<void, std::string> writeGhostFile(const std::filesystem::path& path, const LapTrace& trace);

} // namespace orvo
