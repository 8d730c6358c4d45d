/*
 * Converts the graphics setting to and from its text; parsing searches the names that writing
 * uses, so the two directions agree.
 */
#include "GraphicsQuality.h"

namespace orvo {

std::string_view qualityName(GraphicsQuality quality) {
  switch (quality) {
  case GraphicsQuality::Low:
    return "low";
  case GraphicsQuality::Medium:
    return "medium";
  case GraphicsQuality::Full:
    return "full";
  case GraphicsQuality::Auto:
    break;
  }
  return "auto";
}

// Matches exactly, including case: "Full" yields none.
std::optional<GraphicsQuality> parseQuality(std::string_view name) {
  for (const GraphicsQuality quality : kGraphicsQualities)
    if (qualityName(quality) == name)
      return quality;
  return std::nullopt;
}

} // namespace orvo
