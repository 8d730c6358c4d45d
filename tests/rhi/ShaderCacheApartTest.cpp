/*
 * Checks where compiled shaders are cached when a run sets its own vector width, so that its code
 * stays apart from the shared cache. chooseShaderCacheApart looks only at the environment values
 * it is given, so each case is a set of values with its expected answer. The answer has three
 * forms: no choice leaves things as they are, a choice with a folder names the cache to use, and a
 * choice without one turns the cache off.
 */
#include "framework/rhi/ShaderCacheApart.h"

#include <gtest/gtest.h>

namespace orvo::rhi {
namespace {

struct CacheCase {
  const char* name;
  const char* what;
  ShaderCacheEnvironment environment;
  bool changed;
  // Compared only when changed is true; an empty value then means that the cache is off.
  std::optional<std::filesystem::path> folder;
};

// Names the case in the test's name rather than its bytes.
void PrintTo(const CacheCase& c, std::ostream* out) { *out << c.name; }

class ShaderCacheApart : public ::testing::TestWithParam<CacheCase> {};

TEST_P(ShaderCacheApart, ARunWithASetWidthGetsACacheOfItsOwnOrNone) {
  const CacheCase& c = GetParam();
  const std::optional<ShaderCacheChoice> choice = chooseShaderCacheApart(c.environment);
  // Must stop the test on a mismatch, and tells "leave it alone" apart from "turn it off", which
  // an empty folder alone could not.
  ASSERT_EQ(choice.has_value(), c.changed) << c.what;
  if (choice) {
    EXPECT_EQ(choice->folder, c.folder) << c.what;
  }
}

// A named cache folder comes first, then an absolute XDG_CACHE_HOME, then HOME. The named folder
// gets just "llvmpipe-128-bits" added, the others an "orvo" level before it. The lambda at the end
// makes the case name part of the test name, so names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Environments, ShaderCacheApart,
    ::testing::Values(
        CacheCase{"NoWidth", "no width set: the shared cache holds the default width's code", {.home = "/home/p"},
                  false, {}},
        CacheCase{"EmptyWidth", "an empty width is no width", {.vectorWidth = "", .home = "/home/p"}, false, {}},
        CacheCase{"CacheOff", "the cache is off already",
                  {.vectorWidth = "128", .cacheDisabled = "TRUE", .home = "/home/p"}, false, {}},
        CacheCase{"BelowHome", "below HOME's cache folder",
                  {.vectorWidth = "128", .home = "/home/p"},
                  true,
                  std::filesystem::path("/home/p/.cache/orvo/llvmpipe-128-bits")},
        CacheCase{"BelowXdgCacheHome", "below XDG_CACHE_HOME rather than HOME",
                  {.vectorWidth = "256", .cacheHome = "/var/cache/p", .home = "/home/p"},
                  true,
                  std::filesystem::path("/var/cache/p/orvo/llvmpipe-256-bits")},
        CacheCase{"RelativeXdgCacheHome", "a relative XDG_CACHE_HOME does not count",
                  {.vectorWidth = "128", .cacheHome = "cache", .home = "/home/p"},
                  true,
                  std::filesystem::path("/home/p/.cache/orvo/llvmpipe-128-bits")},
        CacheCase{"InsideNamedCacheFolder", "inside the cache folder the player named",
                  {.vectorWidth = "128", .cacheFolder = "/srv/shaders", .cacheDisabled = "0", .home = "/home/p"},
                  true,
                  std::filesystem::path("/srv/shaders/llvmpipe-128-bits")},
        CacheCase{"WidthNoNumber", "a width that is no number never reaches a path: the cache is off",
                  {.vectorWidth = "../../x", .home = "/home/p"},
                  true,
                  std::nullopt},
        CacheCase{"NoAbsoluteFolder", "no absolute folder known: the cache is off", {.vectorWidth = "128"}, true,
                  std::nullopt}),
    [](const ::testing::TestParamInfo<CacheCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace orvo::rhi
