#pragma once

#include <imgui.h>

namespace orvo {

// The overlay's accent: headings, borders and hints.
inline constexpr ImVec4 kAccent{0.0f, 1.0f, 0.8f, 1.0f};

} // namespace orvo
