#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace norvello {

namespace fs = std::filesystem;

namespace {

FileWriteError Failed(int error) {
  return FileWriteError(std::strerror(error));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closing can report a failed delayed write, so it is checked where data was written.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// The file behind a symbolic link is the one to replace, so that a linked file stays linked.
fs::path ResolveLink(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(file, ec)) return file;
  fs::path target = fs::canonical(file, ec);
  return ec ? file : target;
}

fs::path FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void Fsync(const fs::path& path, int flags) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags));
  if (fd.get() < 0) throw Failed(errno);
  // Some file systems cannot flush a folder; the file itself is flushed already then.
  if (::fsync(fd.get()) != 0 && !((flags & O_DIRECTORY) != 0 && errno == EINVAL)) throw Failed(errno);
}

}  // namespace

void ReplaceFileAtomically(const fs::path& file, std::string_view content) {
  const fs::path target = ResolveLink(file);
  const fs::path folder = FolderOf(target);
  // A rename needs only the folder's permission: a file its owner made read-only must still refuse.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) throw Failed(errno);
  const std::string stem = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
  fs::path temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = folder / (stem + std::to_string(attempt));
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) throw Failed(errno);
  Fd fd(raw);
  const auto fail = [&] {
    const int error = errno;
    ::unlink(temp.c_str());
    return Failed(error);
  };
  if (!WriteAll(fd.get(), content)) throw fail();
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd.get(), old.st_mode & 07777) != 0)
    throw fail();
  if (::fsync(fd.get()) != 0) throw fail();
  if (fd.Close() != 0) throw fail();
  if (::rename(temp.c_str(), target.c_str()) != 0) throw fail();
  // The new name must survive a crash as well as the new bytes.
  Fsync(folder, O_DIRECTORY);
}

void FlushFileToDisk(const fs::path& file) {
  const fs::path target = ResolveLink(file);
  struct stat st {};
  // Nothing written yet: nothing to flush.
  if (::stat(target.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
  Fsync(target, 0);
  Fsync(FolderOf(target), O_DIRECTORY);
}

}  // namespace norvello
