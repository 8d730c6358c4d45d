#pragma once

// Every rhi file includes Vulkan through here so that the dispatch configuration is the same
// everywhere: Vulkan-Hpp calls go through the default dynamic dispatcher, which the context
// initialises from the loader it opens at run time.
#ifndef VULKAN_HPP_DISPATCH_LOADER_DYNAMIC
#define VULKAN_HPP_DISPATCH_LOADER_DYNAMIC 1
#endif
#include <vulkan/vulkan.hpp>
