#include "common/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "common/posix/descriptor.h"

namespace norvello {

namespace fs = std::filesystem;

namespace {

FileWriteError Failed(int error) {
  return FileWriteError(std::strerror(error));
}

// The file behind a symbolic link is the one to replace, so that a linked file stays linked. The links are
// followed one at a time, so that a link to a file not made yet names that file; a loop is refused.
fs::path ResolveLink(const fs::path& file) {
  fs::path path = file;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) throw Failed(ec.value());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  throw Failed(ELOOP);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes the temporary files "<stem><pid>-<n>" that a writer killed before its rename left behind. Only a
// process that is gone is certain not to rename its file still: a pid that lives, whoever it is now, or
// that this process cannot ask about, keeps its files.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& stem) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(stem)) continue;
    const std::string_view rest = std::string_view(name).substr(stem.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) ||
        !AllDigits(rest.substr(dash + 1)))
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (fs::symlink_status(it->path(), ignored).type() == fs::file_type::regular)
      fs::remove(it->path(), ignored);
  }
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
  const std::string temporaries = "." + target.filename().string() + ".tmp-";
  RemoveStaleTemporaries(folder, temporaries);
  const std::string stem = temporaries + std::to_string(::getpid()) + "-";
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
