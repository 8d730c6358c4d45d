#pragma once

#include <filesystem>

namespace orvo::test {

// Writes config.ini and highscore.txt into the folder through the game's own writers. Even and
// odd generations hold different settings and records of different lengths, so a file cut short
// or pieced together from two writes matches neither.
void writeSaveGeneration(const std::filesystem::path& folder, int generation);

} // namespace orvo::test
