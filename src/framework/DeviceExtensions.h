#pragma once

#include "rhi/Extensions.h"

namespace orvo {

// The device extensions the program asks for: the swapchain and deferred host operations are
// required; ray tracing, ray queries and mesh shaders are taken when the GPU has them.
void requestDeviceExtensions(rhi::Extensions& extensions);

} // namespace orvo
