/*
 * Draws the quality drop-down and writes a new pick straight into the caller's value.
 */
#include "QualityChoice.h"

#include <imgui.h>

#include <string>

namespace orvo {

bool drawQualityChoice(GraphicsQuality& quality) {
  bool changed = false;
  ImGui::TextUnformatted("GRAPHICS");
  ImGui::SameLine();
  if (ImGui::BeginCombo("##GraphicsQuality", std::string(qualityName(quality)).c_str())) {
    for (const GraphicsQuality option : kGraphicsQualities) {
      const bool selected = option == quality;
      // Picking the current setting again counts as no change, so the menu neither sets nor logs
      // it.
      if (ImGui::Selectable(std::string(qualityName(option)).c_str(), selected) && !selected) {
        quality = option;
        changed = true;
      }
    }
    ImGui::EndCombo();
  }
  return changed;
}

} // namespace orvo
