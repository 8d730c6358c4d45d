// Linked into every program of the sanitizer build (ORVO_SANITIZE): the run-time defaults, so the
// tests, the game and the tools need no environment to run clean.
#include <dlfcn.h>

#include <initializer_list>

extern "C" {

// Undefined behaviour is reported with the stack that led to it (the build already stops at it).
const char* __ubsan_default_options() {
  return "print_stacktrace=1";
}

// The Vulkan loader, the graphics drivers and the libraries under them keep allocations for the
// life of the process. Only their own libraries are listed: a leak in our code is never suppressed.
const char* __lsan_default_suppressions() {
  return "leak:libvulkan.so\n"
         "leak:libvulkan_lvp.so\n"
         "leak:libVkLayer_khronos_validation.so\n"
         "leak:libVkLayer_MESA_device_select.so\n"
         "leak:libLLVM\n"
         "leak:libgallium\n"
         "leak:libX11.so\n"
         "leak:libxcb\n"
         "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}

}

namespace {

// The Vulkan loader unloads the driver and the layers when the instance goes, before the leak
// check runs; their frames would then have no library name to suppress by. Kept loaded for the
// whole run (where installed), they keep their names.
struct KeepVulkanModulesLoaded {
  KeepVulkanModulesLoaded() {
    for (const char* library :
         {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so", "libVkLayer_MESA_device_select.so"})
      dlopen(library, RTLD_LAZY | RTLD_NODELETE);
  }
} keepVulkanModulesLoaded;

} // namespace
