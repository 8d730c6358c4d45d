#pragma once

#include <vulkan/vulkan_core.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace orvo::rhi {

// Why this layer made or did nothing. The layer never stops the process for it: whether a failure
// is fatal is the caller's call. A creator returns it (std::expected<T, Error>); a constructor, or
// work with nothing to return it in (a submission, the swapchain's replacement), throws it as a
// Failure. Only a broken contract, a bug in the caller, stops the process here (fatalError).
struct Error {
  // What was being made or done ("Buffer CameraBuffer0", "Swapchain").
  std::string what;
  // The Vulkan or allocator result that failed; VK_SUCCESS when no Vulkan call failed (the request
  // itself was refused, or the window system failed).
  VkResult result = VK_SUCCESS;
  // The sentence for the log.
  std::string message;
};

// An Error thrown where none can be returned; its what() is the Error's message.
class Failure : public std::runtime_error {
public:
  explicit Failure(Error failed) : std::runtime_error(failed.message), error(std::move(failed)) {}

  const Error& getError() const { return error; }

private:
  Error error;
};

} // namespace orvo::rhi
