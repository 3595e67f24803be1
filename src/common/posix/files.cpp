/*
 * Reads a whole file into memory under a size bound, and finds the running program through /proc.
 * The bound is checked against the size the file claims and again as the bytes arrive, since a
 * file can grow meanwhile.
 */
#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/posix/descriptor.h"

namespace norvello {

namespace {

FileReadError Failed(int error) {
  return FileReadError(FileReadError::Kind::kFailed, std::strerror(error));
}

}  // namespace

std::string ReadFileBounded(const std::filesystem::path& file, std::uintmax_t max_bytes) {
  using Kind = FileReadError::Kind;
  // Without O_NONBLOCK, opening a pipe that has no writer would wait forever, before the type
  // check below could refuse it.
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw FileReadError(Kind::kMissing, std::strerror(errno));
    throw Failed(errno);
  }
  struct stat st {};
  // Asked of the open descriptor, not the path, so the answer is about the very file that is read.
  if (::fstat(fd.get(), &st) != 0) throw Failed(errno);
  if (S_ISDIR(st.st_mode)) throw FileReadError(Kind::kNotRegular, "it is a folder");
  if (!S_ISREG(st.st_mode)) throw FileReadError(Kind::kNotRegular, "it is not a regular file");
  const std::string too_large = "it is larger than " + std::to_string(max_bytes) + " bytes";
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) throw FileReadError(Kind::kTooLarge, too_large);
  // One byte more than the file claims, to see it grow past the bound while we read.
  std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > max_bytes) throw FileReadError(Kind::kTooLarge, too_large);
      // With a bound of 10 and a claimed size of 4, the buffer grows 5, 10, 11; filling the 11th
      // byte proves the file too large.
      bytes.resize(std::min<std::uintmax_t>(bytes.size() * 2, max_bytes + 1));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failed(errno);
    if (n == 0) break;  // a file that shrank while we read: what is there is all there is
    got += static_cast<size_t>(n);
  }
  if (got > max_bytes) throw FileReadError(Kind::kTooLarge, too_large);
  bytes.resize(got);
  return bytes;
}

// Gives an empty path when the link cannot be read, which OwnProgramFolder passes on.
std::filesystem::path OwnProgramFile() {
  std::error_code error;
  std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : own;
}

std::filesystem::path OwnProgramFolder() {
  const std::filesystem::path own = OwnProgramFile();
  return own.empty() ? own : own.parent_path();
}

}  // namespace norvello
