#pragma once

#include "ScratchPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvo::test {

// A config.ini of the running test's own, in a scratch folder gone afterwards, written and read
// back byte for byte.
class ConfigFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    directory = scratchPath("orvo-config-");
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    path = directory / "config.ini";
  }
  void TearDown() override { std::filesystem::remove_all(directory); }

  void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
  std::string read() const {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::filesystem::path directory;
  std::filesystem::path path;
};

} // namespace orvo::test
