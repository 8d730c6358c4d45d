#include "FatalExit.h"

#include "rhi/ResultName.h"
#include "rhi/Vulkan.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <system_error>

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

bool findAssetsFolder(const std::filesystem::path& assets) {
  std::error_code error;
  if (std::filesystem::is_directory(assets, error))
    return true;
  const std::filesystem::path workingFolder = std::filesystem::current_path(error);
  spdlog::critical("There is no {} folder in {}: the game reads its models, textures and shaders from the {} "
                   "folder of the folder it is started in",
                   assets.string(), workingFolder.string(), assets.string());
  return false;
}

} // namespace orvo
