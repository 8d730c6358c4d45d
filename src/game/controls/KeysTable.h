#pragma once

#include "Bindings.h"

#include <string>

namespace orvo {

// The keys table as the README shows it, one row per action in the page's order: its keys, its
// controller stick, trigger or buttons, and what it does. The README's table is this text for the
// default bindings (a test holds the two together).
std::string keysTableMarkdown(const Bindings& bindings);

// An action's controller inputs as the page and the table show them: its stick or trigger and its
// buttons ("right trigger", "a", "back"); "-" for none.
std::string controllerText(const Bindings& bindings, ControlAction action);

} // namespace orvo
