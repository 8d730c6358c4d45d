#include "FuzzEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace orvo::fuzz {
namespace {

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(folder)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().filename() != ".gitkeep")
        files.push_back(entry.path());
    }
  }
  std::ranges::sort(files);
  return files;
}

class FuzzReplay : public ::testing::TestWithParam<const char*> {};

// Every input that once broke a reader, and the hand-written seeds, go through the same entry the
// fuzzer drives; under the sanitizer build a memory fault in any of them fails the run.
TEST_P(FuzzReplay, KeptInputsPassThroughTheReaderUnharmed) {
  const Entry entry = entryNamed(GetParam());
  ASSERT_NE(entry, nullptr);
  const std::filesystem::path folder(ORVO_FUZZ_INPUTS);
  std::vector<std::filesystem::path> inputs = filesIn(folder / "regressions" / GetParam());
  std::ranges::copy(filesIn(folder / "seeds" / GetParam()), std::back_inserter(inputs));
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<uint8_t> bytes = readBytes(input);
    entry(bytes);
  }
  std::printf("%s: %zu kept inputs replayed\n", GetParam(), inputs.size());
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay,
                         ::testing::Values("config", "highscore", "gltf", "texture", "ghost", "telemetry", "replay"),
                         [](const auto& param) { return std::string(param.param); });

} // namespace
} // namespace orvo::fuzz
