#include "SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvo {

namespace {

std::string reason(int error) {
  return std::system_category().message(error);
}

} // namespace

std::expected<std::optional<std::string>, std::string> readSaveFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found)
    return std::nullopt;
  if (error)
    return std::unexpected(error.message());
  // A folder or a pipe under the file's name holds no save; opening a pipe would wait for a writer.
  if (status.type() != std::filesystem::file_type::regular)
    return std::unexpected("it is not a regular file");

  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    // Gone since the look above: as good as never there.
    if (errno == ENOENT)
      return std::nullopt;
    return std::unexpected(reason(errno));
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      const int readError = errno;
      ::close(descriptor);
      return std::unexpected(reason(readError));
    }
    if (got == 0)
      break;
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(descriptor);
  return text;
}

} // namespace orvo
