#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvo::rhi {

// The CPU renderer compiles shaders for the vector width LP_NATIVE_VECTOR_WIDTH names (the widest
// the processor has when unset) and keeps the machine code in the driver's shader cache, but the
// cache's key leaves the width out. A run at another width than the runs before it loads code made
// for another number of lanes, which writes past the driver's own buffers: the process aborts with
// a corrupted heap as the first frames are drawn. A run whose width is set therefore gets a cache
// of its own, one per width.
struct ShaderCacheEnvironment {
  std::optional<std::string> vectorWidth;   // LP_NATIVE_VECTOR_WIDTH
  std::optional<std::string> cacheFolder;   // MESA_SHADER_CACHE_DIR
  std::optional<std::string> cacheDisabled; // MESA_SHADER_CACHE_DISABLE
  std::optional<std::string> cacheHome;     // XDG_CACHE_HOME
  std::optional<std::string> home;          // HOME
};

// The cache a run with a set width uses instead: a folder for that width (inside the cache folder
// named, else the game's own below the user's cache folder), or no cache at all where the width
// is not a number or no absolute folder is known. Nothing to change where no width is set or the
// cache is already off.
struct ShaderCacheChoice {
  std::optional<std::filesystem::path> folder; // none: the cache is turned off
  std::string width;
  std::string whyOff; // with no folder
};
std::optional<ShaderCacheChoice> chooseShaderCacheApart(const ShaderCacheEnvironment& environment);

// Reads the process's environment and sets the driver's cache variables as chosen above, logging
// what it did. Call it before the Vulkan instance is made: the driver reads them when it loads,
// and no thread of the driver exists yet to read the environment while it changes.
void keepShaderCacheApartPerVectorWidth();

} // namespace orvo::rhi
