#include "FatalExit.h"

#include "rhi/ResultName.h"
#include "rhi/Vulkan.h"

#include <spdlog/spdlog.h>

#include <exception>

namespace orvo {

int runToExit(const std::function<int()>& body) {
  try {
    return body();
  } catch (const vk::SystemError& error) {
    // The call's own text names the result in the bindings' spelling; the log uses the registry's.
    spdlog::critical("The game stopped: {} ({})", error.what(),
                     rhi::resultName(static_cast<VkResult>(error.code().value())));
  } catch (const std::exception& error) {
    spdlog::critical("The game stopped: {}", error.what());
  } catch (...) {
    spdlog::critical("The game stopped: an error of unknown kind escaped");
  }
  spdlog::default_logger()->flush();
  return 1;
}

} // namespace orvo
