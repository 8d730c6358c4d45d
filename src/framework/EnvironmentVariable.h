#pragma once

#include <optional>
#include <string>

namespace orvo {

// The variable's value in the process's environment, or none where it is not set (an empty value
// is set).
std::optional<std::string> environmentVariable(const char* name);

} // namespace orvo
