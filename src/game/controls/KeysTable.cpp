/*
 * Builds the keys table as Markdown, one row per entry of controlActions, with inputNames spelling
 * the keys and controllerText the controller's column.
 */
#include "KeysTable.h"

#include "Rebinding.h"

#include <fmt/format.h>

namespace orvo {

std::string controllerText(const Bindings& bindings, ControlAction action) {
  const ControlActionInfo& info = controlAction(action);
  if (!info.takesButtons)
    return "-";
  const std::string buttons = inputNames(bindings, action, ControlInput::Device::Button);
  if (info.axis.empty())
    return buttons;
  // With no buttons bound, inputNames gives "-", so the axis stands alone rather than reading
  // "right trigger, -".
  return bindings.buttons(action).empty() ? std::string(info.axis) : fmt::format("{}, {}", info.axis, buttons);
}

std::string keysTableMarkdown(const Bindings& bindings) {
  std::string table = "| Key | Controller | Action |\n|---|---|---|\n";
  for (const ControlActionInfo& info : controlActions())
    table += fmt::format("| {} | {} | {} |\n", inputNames(bindings, info.action, ControlInput::Device::Key),
                         controllerText(bindings, info.action), info.description);
  return table;
}

} // namespace orvo
