#include "VideoSettings.h"

#include "AtomicFile.h"

#include <spdlog/spdlog.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <string>

namespace orvo {

namespace {

// Reads like std::stoi: leading blanks and a sign allowed, stops at the first non-digit.
// Values with no digits, beyond 32 bits or not positive are refused.
std::optional<int32_t> parseSize(const std::string& value) {
  size_t start = 0;
  while (start < value.size() && std::isspace(static_cast<unsigned char>(value[start])))
    ++start;
  if (start < value.size() && value[start] == '+')
    ++start;
  int32_t number = 0;
  const auto [end, error] = std::from_chars(value.data() + start, value.data() + value.size(), number);
  if (error != std::errc{} || number <= 0)
    return std::nullopt;
  return number;
}

void readSize(const std::filesystem::path& path, const std::string& key, const std::string& value, int32_t& target) {
  if (const auto number = parseSize(value))
    target = *number;
  else
    spdlog::warn("{}: ignoring {}={} (not a positive whole number); keeping {}", path.string(), key, value, target);
}

void readQuality(const std::filesystem::path& path, const std::string& value, GraphicsQuality& target) {
  if (const auto quality = parseQuality(value)) {
    target = *quality;
    return;
  }
  target = GraphicsQuality::Auto;
  spdlog::warn("{}: quality={} is not one of auto, low, medium, full; using auto", path.string(), value);
}

} // namespace

void VideoSettings::load(const std::filesystem::path& path) {
  std::ifstream file(path);
  if (!file) {
    save(path);
    return;
  }
  std::string line;
  bool qualityRead = false;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const auto equals = line.find('=');
    if (equals == std::string::npos)
      continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "quality") {
      readQuality(path, value, quality);
      qualityRead = true;
      continue;
    }
    if (value.empty())
      continue;
    if (key == "width")
      readSize(path, key, value, width);
    else if (key == "height")
      readSize(path, key, value, height);
    else if (key == "fullscreen")
      fullscreen = value == "1";
  }
  if (!qualityRead) {
    quality = GraphicsQuality::Auto;
    spdlog::warn("{}: no quality line (auto, low, medium or full); using auto", path.string());
  }
}

void VideoSettings::save(const std::filesystem::path& path) const {
  writeFileAtomically(path, "width=" + std::to_string(width) + "\nheight=" + std::to_string(height) +
                                "\nfullscreen=" + (fullscreen ? "1" : "0") +
                                "\nquality=" + std::string(qualityName(quality)) + "\n");
}

} // namespace orvo
