#pragma once

#include <functional>

namespace orvo {

// Runs the program's body and returns its exit status. An error that escapes it (a model file that
// cannot be read, a Vulkan error such as a lost device, anything thrown at start-up) does not abort
// the process: it is logged once at critical level, naming what failed, and the status is 1. What
// the body owns is released on the way out, as with any exception; saves are replaced whole or
// not at all, so none is left half-written.
int runToExit(const std::function<int()>& body);

} // namespace orvo
