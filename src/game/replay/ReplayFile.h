#pragma once

#include "ReplayLap.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace orvo {

// A lap's replay on disk: a version line, then the lap in binary (little-endian): the versions of
// the circuit and the car it was driven with, the lap's number, time and length, the boards at
// the line, the frames and the boards' moves, and a checksum of all of it, so that a cut or
// damaged file is refused whole.
inline constexpr const char* kReplayFileVersion = "orvo-replay 1";

// The record lap's replay: beside the record file, with the ghost.
std::filesystem::path replayFileBeside(const std::filesystem::path& recordFile);
// The folder of the replays the player saves: beside the record file.
std::filesystem::path replayFolderBeside(const std::filesystem::path& recordFile);

// What a replay was driven with: a replay of another circuit or car cannot be shown with this one.
uint64_t circuitVersion();
uint64_t carVersion();

std::string replayFileBytes(const ReplayLap& lap);
// The lap in `bytes`, or what is wrong with it: another version of the file, the circuit or the
// car, a cut or damaged file, or values no lap of this game can have.
std::expected<ReplayLap, std::string> parseReplayFile(const std::string& bytes);

// Reads the file; the error names the problem (the caller names the file).
std::expected<ReplayLap, std::string> readReplayFile(const std::filesystem::path& path);
// Replaces the file whole or not at all (making its folder if need be); the reason when it could
// not be written.
std::expected<void, std::string> writeReplayFile(const std::filesystem::path& path, const ReplayLap& lap);

} // namespace orvo
