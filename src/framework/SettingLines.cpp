/*
 * Rewrites one owner's lines in a shared key=value text, walking it line by line and copying the
 * rest through.
 */
#include "SettingLines.h"

namespace orvo {

std::string replaceSettingLines(std::string_view text, const std::function<bool(std::string_view)>& owns,
                                std::string_view ownLines) {
  std::string result;
  bool placed = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos && owns(line.substr(0, equals))) {
      // Only the first owned line is replaced by the block; later ones are dropped, so repeated
      // keys collapse into it.
      if (!placed)
        result += ownLines;
      placed = true;
      continue;
    }
    result += line;
    // Also ends a last line that had no newline, so ownLines appended after it starts on a line of
    // its own.
    result += '\n';
  }
  if (!placed)
    result += ownLines;
  return result;
}

} // namespace orvo
