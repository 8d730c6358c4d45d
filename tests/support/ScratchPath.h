#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvo::test {

// A path in the system's temporary folder of the running test and this process alone: tests run
// side by side (ctest -j, another build folder, another checkout on the machine) never meet in it.
// Outside a test (a benchmark) the process alone names it.
inline std::filesystem::path scratchPath(std::string_view prefix) {
  std::string name(prefix);
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string(info->test_suite_name()) + "-" + info->name() + "-";
  name += std::to_string(::getpid());
  // Parameterised tests carry a slash in their names.
  std::ranges::replace(name, '/', '_');
  return std::filesystem::temp_directory_path() / name;
}

} // namespace orvo::test
