#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvo::fuzz {

// Each entry writes the bytes to a scratch file and hands it to one of the game's file readers,
// the way the game would meet it. Whatever the bytes, an entry must return: the readers either
// take the file or refuse it through their documented error path (a warning, an exception).
void readConfig(std::span<const uint8_t> bytes);
void readHighscore(std::span<const uint8_t> bytes);
void readGltf(std::span<const uint8_t> bytes);
void readTexture(std::span<const uint8_t> bytes);
void readGhost(std::span<const uint8_t> bytes);
void readTelemetry(std::span<const uint8_t> bytes);
void readReplay(std::span<const uint8_t> bytes);

// The entry for a reader by its short name ("config", "highscore", "gltf", "texture", "ghost",
// "telemetry", "replay"); null for any other name.
using Entry = void (*)(std::span<const uint8_t>);
Entry entryNamed(std::string_view name);

} // namespace orvo::fuzz
