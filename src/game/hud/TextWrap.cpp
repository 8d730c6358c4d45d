/*
 * Fills each line greedily, measuring the whole candidate line every time instead of adding up
 * word widths.
 */
#include "TextWrap.h"

#include <imgui.h>

#include <algorithm>

namespace orvo {

std::string wrapAtSpaces(std::string_view text, float maxWidth, const TextMeasure& measure) {
  std::string wrapped;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    // A leading space or two in a row give an empty word; skipping it leaves single spaces between
    // the words of a line.
    if (word.empty())
      continue;
    if (line.empty()) {
      line = word;
    } else if (const std::string longer = line + ' ' + std::string(word); measure(longer) <= maxWidth) {
      line = longer;
    } else {
      wrapped += line + '\n';
      line = word;
    }
  }
  return wrapped + line;
}

float imguiTextWidth(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
}

} // namespace orvo
