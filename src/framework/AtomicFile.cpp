#include "AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvo {

namespace {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
  FileDescriptor(const std::filesystem::path& path, int flags, mode_t mode = 0)
      : descriptor(::open(path.c_str(), flags | O_CLOEXEC, mode)) {}
  ~FileDescriptor() {
    if (descriptor >= 0)
      ::close(descriptor);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  bool isOpen() const { return descriptor >= 0; }

  bool writeAll(std::string_view text) const {
    while (!text.empty()) {
      const ssize_t written = ::write(descriptor, text.data(), text.size());
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0)
        return false;
      text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
  }

  bool sync() const { return ::fsync(descriptor) == 0; }

  // Close reports late write errors (on network file systems, say); the descriptor is gone either way.
  bool close() {
    const int result = ::close(descriptor);
    descriptor = -1;
    return result == 0;
  }

private:
  int descriptor;
};

bool writeAndSync(const std::filesystem::path& path, std::string_view text) {
  FileDescriptor file(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!file.isOpen())
    return false;
  // Without the flush a power cut after the rename could leave the new name on empty data.
  return file.writeAll(text) && file.sync() && file.close();
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  std::error_code error;
  if (!writeAndSync(temporary, text)) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  // The rename itself lives in the folder: flush it so the new name survives a power cut. The new
  // content is in place already, so a folder that cannot be flushed does not fail the save.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  FileDescriptor directory(folder, O_RDONLY | O_DIRECTORY);
  if (directory.isOpen())
    directory.sync();
  return true;
}

} // namespace orvo
