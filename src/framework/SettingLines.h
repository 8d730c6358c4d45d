#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvo {

// config.ini is shared: the video settings and the game's controls each write their own lines.
// Returns `text` with the lines whose key (the text before the first '=') `owns` accepts replaced by
// `ownLines` (each ending in a newline), placed where the first such line stood, or at the end;
// every other line stays as it was, in its place.
std::string replaceSettingLines(std::string_view text, const std::function<bool(std::string_view)>& owns,
                                std::string_view ownLines);

} // namespace orvo
