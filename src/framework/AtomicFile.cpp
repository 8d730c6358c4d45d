#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace orvo {

namespace {

// What the last failed system call says, as a reason for the caller's message.
std::unexpected<std::string> lastError() {
  return std::unexpected(std::system_category().message(errno));
}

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

  std::expected<void, std::string> writeAll(std::string_view text) const {
    while (!text.empty()) {
      const ssize_t written = ::write(descriptor, text.data(), text.size());
      if (written < 0 && errno == EINTR)
        continue;
      if (written < 0)
        return lastError();
      // A write that takes nothing without an error means the disk takes no more.
      if (written == 0)
        return std::unexpected(std::system_category().message(ENOSPC));
      text.remove_prefix(static_cast<size_t>(written));
    }
    return {};
  }

  std::expected<void, std::string> sync() const {
    if (::fsync(descriptor) != 0)
      return lastError();
    return {};
  }

  // Close reports late write errors (on network file systems, say); the descriptor is gone either way.
  std::expected<void, std::string> close() {
    const int result = ::close(descriptor);
    descriptor = -1;
    if (result != 0)
      return lastError();
    return {};
  }

private:
  int descriptor;
};

// The old file's permissions carry over to the new content; a new file gets the usual ones.
mode_t permissionsFor(const std::filesystem::path& target) {
  struct stat old{};
  return ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
}

// A temporary file of this writer's own beside the target, created exclusively: another process
// saving the same file at the same moment gets another name, so neither can truncate, fill or
// rename the other's half-written file. It is removed when it goes, unless it was moved into place.
class TemporaryFile {
public:
  explicit TemporaryFile(std::filesystem::path replaced) : target(std::move(replaced)) {}
  ~TemporaryFile() {
    if (created && !moved)
      ::unlink(path.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::expected<void, std::string> write(std::string_view text) {
    const mode_t mode = permissionsFor(target);
    std::random_device entropy;
    std::uniform_int_distribution<unsigned> number(0, 0xffffff);
    // A name taken by a file of another writer (or left by one that was killed) means: another name.
    for (int attempt = 0; attempt < 64; ++attempt) {
      path = target;
      path += "." + std::to_string(::getpid()) + "-" + std::to_string(number(entropy)) + ".tmp";
      FileDescriptor file(path, O_WRONLY | O_CREAT | O_EXCL, mode);
      if (!file.isOpen()) {
        if (errno == EEXIST)
          continue;
        return lastError();
      }
      created = true;
      // Without the flush a power cut after the rename could leave the new name on empty data.
      return file.writeAll(text).and_then([&] { return file.sync(); }).and_then([&] { return file.close(); });
    }
    return std::unexpected("no free name for a temporary file beside it");
  }

  std::expected<void, std::string> moveIntoPlace() {
    moved = ::rename(path.c_str(), target.c_str()) == 0;
    if (!moved)
      return lastError();
    return {};
  }

private:
  std::filesystem::path target;
  std::filesystem::path path;
  bool created = false;
  bool moved = false;
};

} // namespace

std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
  TemporaryFile temporary(path);
  if (auto placed = temporary.write(text).and_then([&] { return temporary.moveIntoPlace(); }); !placed)
    return placed;
  // The rename itself lives in the folder: flush it so the new name survives a power cut. The new
  // content is in place already, so a folder that cannot be flushed does not fail the save.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  FileDescriptor directory(folder, O_RDONLY | O_DIRECTORY);
  if (directory.isOpen())
    directory.sync();
  return {};
}

} // namespace orvo
