#pragma once

#include <vulkan/vulkan_core.h>

namespace orvo::rhi {

// The registry spelling of a result code ("VK_ERROR_OUT_OF_DEVICE_MEMORY"), or
// "Unhandled VkResult" for a value the headers do not define.
const char* resultName(VkResult result);

} // namespace orvo::rhi
