/*
 * Moves the settings between the record and a text file of key=value lines. load separates three
 * cases: an unreadable file sets fileLeftAlone, a missing one is created through save, and a
 * readable one is parsed line by line with helpers that warn about bad values. save reads the file
 * again before writing, so that lines with other keys can be carried over. Once load has set the
 * flag, save returns without touching the file.
 */
#include "VideoSettings.h"

#include "AtomicFile.h"
#include "SaveFile.h"
#include "SettingLines.h"

#include <spdlog/spdlog.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace orvo {

namespace {

// Reads like std::stoi: leading blanks and a sign allowed, stops at the first non-digit. Values
// with no digits or beyond 32 bits are refused.
std::optional<int32_t> parseWholeNumber(const std::string& value) {
  size_t start = 0;
  while (start < value.size() && std::isspace(static_cast<unsigned char>(value[start])))
    ++start;
  // from_chars accepts a minus sign but not a plus, so a plus is skipped by hand.
  if (start < value.size() && value[start] == '+')
    ++start;
  int32_t number = 0;
  const auto [end, error] = std::from_chars(value.data() + start, value.data() + value.size(), number);
  if (error != std::errc{})
    return std::nullopt;
  // The end position is not checked: "1280px" gives 1280 and "1.5" gives 1.
  return number;
}

// Takes the value when it is a whole number in [lowest, highest]; otherwise warns, naming the file,
// and keeps the target as it was.
void readNumber(const std::filesystem::path& path, const std::string& key, const std::string& value, int32_t& target,
                int32_t lowest, int32_t highest, const char* expected) {
  // Values out of range are refused, not clamped: with limits 0 and 100, "101" leaves a volume of
  // 80 at 80.
  const auto number = parseWholeNumber(value);
  if (number && *number >= lowest && *number <= highest)
    target = *number;
  else
    spdlog::warn("{}: ignoring {}={} ({}); keeping {}", path.string(), key, value, expected, target);
}

void readSize(const std::filesystem::path& path, const std::string& key, const std::string& value, int32_t& target) {
  readNumber(path, key, value, target, 1, std::numeric_limits<int32_t>::max(), "not a positive whole number");
}

void readQuality(const std::filesystem::path& path, const std::string& value, GraphicsQuality& target) {
  if (const auto quality = parseQuality(value)) {
    target = *quality;
    return;
  }
  // Unlike readNumber, an unknown value replaces the old one here.
  target = GraphicsQuality::Auto;
  spdlog::warn("{}: quality={} is not one of auto, low, medium, full; using auto", path.string(), value);
}

// Keep these keys the same as the ones save writes: replaceSettingLines uses this test to tell
// these settings' lines from the others.
bool isVideoKey(std::string_view key) {
  return key == "width" || key == "height" || key == "fullscreen" || key == "volume" || key == "quality";
}

} // namespace

void VideoSettings::load(const std::filesystem::path& path) {
  const auto text = readSaveFile(path);
  if (!text) {
    spdlog::warn("{} cannot be read ({}): using the default settings and leaving the file as it is", path.string(),
                 text.error());
    fileLeftAlone = true;
    return;
  }
  if (!*text) {
    save(path);
    return;
  }
  std::istringstream file(**text);
  std::string line;
  bool qualityRead = false;
  while (std::getline(file, line)) {
    // getline leaves the carriage return of a CRLF line in place, and with it a fullscreen value
    // of 1 would no longer compare equal to "1".
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const auto equals = line.find('=');
    if (equals == std::string::npos)
      continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    // Handled ahead of the empty-value check, so "quality=" goes to readQuality and counts as read
    // instead of being skipped.
    if (key == "quality") {
      readQuality(path, value, quality);
      qualityRead = true;
      continue;
    }
    if (value.empty())
      continue;
    // Keys must match exactly: "width =800" gives the key "width " and is ignored. When a number
    // key is repeated, the last accepted value wins.
    if (key == "width")
      readSize(path, key, value, width);
    else if (key == "height")
      readSize(path, key, value, height);
    else if (key == "fullscreen")
      fullscreen = value == "1";
    else if (key == "volume")
      readNumber(path, key, value, volume, 0, 100, "not a whole number from 0 to 100");
  }
  if (!qualityRead) {
    quality = GraphicsQuality::Auto;
    spdlog::warn("{}: no quality line (auto, low, medium or full); using auto", path.string());
  }
}

void VideoSettings::save(const std::filesystem::path& path) const {
  if (fileLeftAlone)
    return;
  // The file holds other settings too (the controls): their lines stay as they are.
  const auto old = readSaveFile(path);
  if (!old) {
    spdlog::warn("The settings could not be saved to {} (it cannot be read: {}): the file keeps what it held",
                 path.string(), old.error());
    return;
  }
  const std::string lines = "width=" + std::to_string(width) + "\nheight=" + std::to_string(height) +
                            "\nfullscreen=" + (fullscreen ? "1" : "0") + "\nvolume=" + std::to_string(volume) +
                            "\nquality=" + std::string(qualityName(quality)) + "\n";
  const auto written = writeFileAtomically(path, replaceSettingLines(old->value_or(""), isVideoKey, lines));
  if (!written)
    spdlog::warn("The settings could not be saved to {} ({}): the file keeps what it held", path.string(),
                 written.error());
}

} // namespace orvo
