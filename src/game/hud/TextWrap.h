#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvo {

// How wide a piece of text is drawn.
using TextMeasure = std::function<float(std::string_view)>;

// Breaks text into lines no wider than maxWidth, at spaces only, so that a number such as "0.49"
// or a word always stays whole on one line; a word wider than the line gets a line of its own.
// Runs of spaces at a break are dropped.
std::string wrapAtSpaces(std::string_view text, float maxWidth, const TextMeasure& measure);

// The width of text in the current ImGui font and size.
float imguiTextWidth(std::string_view text);

} // namespace orvo
