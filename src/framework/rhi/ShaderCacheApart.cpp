/*
 * Gives a run with a set vector width its own shader cache folder, or turns the cache off where
 * that cannot be done. chooseShaderCacheApart decides from the values handed to it, without
 * touching the environment or the disk. keepShaderCacheApartPerVectorWidth reads the variables,
 * makes the folder and sets the driver's variables to match.
 */
#include "ShaderCacheApart.h"

#include "framework/EnvironmentVariable.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace orvo::rhi {

namespace {

// An empty or relative value counts as unset, so the choice moves on to the next variable.
bool isAbsoluteFolder(const std::optional<std::string>& value) {
  return value && !value->empty() && std::filesystem::path(*value).is_absolute();
}

// What the driver takes for "on" in a yes-or-no variable.
bool isTrue(const std::optional<std::string>& value) {
  if (!value)
    return false;
  std::string lower = *value;
  // std::tolower is undefined for negative values, hence the unsigned char.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "1" || lower == "true" || lower == "yes" || lower == "y";
}

// A width is a handful of digits; anything else would also end up in a folder's name.
bool isBitCount(const std::string& width) {
  // "256" passes, while "12a" and "25600" do not.
  return !width.empty() && width.size() <= 4 &&
         std::ranges::all_of(width, [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

std::optional<ShaderCacheChoice> chooseShaderCacheApart(const ShaderCacheEnvironment& environment) {
  if (!environment.vectorWidth || environment.vectorWidth->empty() || isTrue(environment.cacheDisabled))
    return std::nullopt;
  const std::string& width = *environment.vectorWidth;
  // Returns a choice without a folder rather than nullopt, so the cache is turned off instead of
  // being left as it is.
  if (!isBitCount(width))
    return ShaderCacheChoice{.folder = std::nullopt, .width = width, .whyOff = "the width is no number of bits"};

  // The first usable folder wins. Width 256 with only HOME=/home/user gives
  // /home/user/.cache/orvo/llvmpipe-256-bits, while a named cache folder gets the width's folder
  // directly inside it.
  std::filesystem::path base;
  if (isAbsoluteFolder(environment.cacheFolder))
    base = *environment.cacheFolder;
  else if (isAbsoluteFolder(environment.cacheHome))
    base = std::filesystem::path(*environment.cacheHome) / "orvo";
  else if (isAbsoluteFolder(environment.home))
    base = std::filesystem::path(*environment.home) / ".cache" / "orvo";
  else
    return ShaderCacheChoice{
        .folder = std::nullopt, .width = width, .whyOff = "no absolute cache or home folder is named"};
  return ShaderCacheChoice{.folder = base / ("llvmpipe-" + width + "-bits"), .width = width};
}

void keepShaderCacheApartPerVectorWidth() {
  const std::optional<ShaderCacheChoice> choice =
      chooseShaderCacheApart({.vectorWidth = environmentVariable("LP_NATIVE_VECTOR_WIDTH"),
                              .cacheFolder = environmentVariable("MESA_SHADER_CACHE_DIR"),
                              .cacheDisabled = environmentVariable("MESA_SHADER_CACHE_DISABLE"),
                              .cacheHome = environmentVariable("XDG_CACHE_HOME"),
                              .home = environmentVariable("HOME")});
  if (!choice)
    return;
  std::string whyOff = choice->whyOff;
  if (choice->folder) {
    // The driver makes the last folder of the path only.
    std::error_code error;
    std::filesystem::create_directories(*choice->folder, error);
    // A folder that already exists is no error, so later runs at the same width reuse it.
    if (!error) {
      setenv("MESA_SHADER_CACHE_DIR", choice->folder->c_str(), 1);
      spdlog::info("LP_NATIVE_VECTOR_WIDTH={}: the CPU renderer keeps the shaders it compiles for that width apart, "
                   "in {} (its shared cache would hand it code compiled for another width)",
                   choice->width, choice->folder->string());
      return;
    }
    whyOff = fmt::format("{} cannot be made: {}", choice->folder->string(), error.message());
  }
  // Reached when no folder was chosen or it could not be made; `whyOff` holds the reason for
  // either case.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  spdlog::info("LP_NATIVE_VECTOR_WIDTH={}: the CPU renderer compiles every shader afresh this run, as {}; its shared "
               "cache would hand it code compiled for another width",
               choice->width, whyOff);
}

} // namespace orvo::rhi
