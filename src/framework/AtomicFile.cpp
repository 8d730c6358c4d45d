#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <utility>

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

  bool write(std::string_view text) {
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
        return false;
      }
      created = true;
      // Without the flush a power cut after the rename could leave the new name on empty data.
      return file.writeAll(text) && file.sync() && file.close();
    }
    return false;
  }

  bool moveIntoPlace() {
    moved = ::rename(path.c_str(), target.c_str()) == 0;
    return moved;
  }

private:
  std::filesystem::path target;
  std::filesystem::path path;
  bool created = false;
  bool moved = false;
};

} // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
  TemporaryFile temporary(path);
  if (!temporary.write(text) || !temporary.moveIntoPlace())
    return false;
  // The rename itself lives in the folder: flush it so the new name survives a power cut. The new
  // content is in place already, so a folder that cannot be flushed does not fail the save.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  FileDescriptor directory(folder, O_RDONLY | O_DIRECTORY);
  if (directory.isOpen())
    directory.sync();
  return true;
}

} // namespace orvo
