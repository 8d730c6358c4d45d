#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvo {

// The graphics setting of config.ini. Full draws every pass at the resolutions and counts the
// renderer is designed around; Low and Medium trade detail for speed on slow devices; Auto
// picks one for the device the game runs on.
enum class GraphicsQuality { Auto, Low, Medium, Full };

inline constexpr std::array<GraphicsQuality, 4> kGraphicsQualities{GraphicsQuality::Auto, GraphicsQuality::Low,
                                                                   GraphicsQuality::Medium, GraphicsQuality::Full};

// "auto", "low", "medium", "full": the value written to config.ini and shown to the player.
std::string_view qualityName(GraphicsQuality quality);
// The setting a config.ini value or command-line argument names; none for anything else.
std::optional<GraphicsQuality> parseQuality(std::string_view name);

} // namespace orvo
