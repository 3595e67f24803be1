/*
 * Bytes go to a temporary file beside the target, and Commit renames it into place as its last
 * step. A refusal by the system ends in Fail, which closes, removes and throws. Fail and the
 * destructor share two marks: a non-null stream_ still has to be closed, and a non-empty temp_
 * still has to be removed.
 */
#include "common/output_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace norvello {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& file) {
  const std::u8string name = file.u8string();
  return "\"" + std::string(name.begin(), name.end()) + "\"";
}

std::FILE* OpenForWriting(const fs::path& file) {
#ifdef _WIN32
  return ::_wfopen(file.c_str(), L"wb");
#else
  return std::fopen(file.c_str(), "wb");
#endif
}

long ProcessId() {
#ifdef _WIN32
  return static_cast<long>(::_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

}  // namespace

OutputFile::OutputFile(fs::path file) : file_(std::move(file)) {
  // Only a device, pipe or socket known to be there; anything the system cannot tell about gets a
  // temporary file, so that a failure never leaves a cut-off file under the name.
  std::error_code ec;
  // status follows links, so a link to a device is written in place like the device itself.
  const fs::file_type type = fs::status(file_, ec).type();
  const bool in_place = !ec && (type == fs::file_type::character || type == fs::file_type::block ||
                                type == fs::file_type::fifo || type == fs::file_type::socket);
  if (!in_place) {
    fs::path name = ".";
    // For "out.png" in process 812 this gives ".out.png.part-812".
    name += file_.filename();
    name += ".part-" + std::to_string(ProcessId());
    temp_ = file_.parent_path() / name;
  }
  errno = 0;
  stream_ = OpenForWriting(in_place ? file_ : temp_);
  if (stream_ == nullptr) {
    const int error = errno;
    temp_.clear();  // nothing made
    Fail(error);
  }
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temp_.empty()) {
    std::error_code ignored;
    fs::remove(temp_, ignored);
  }
}

// Callers set errno to 0 before each system call, so a 0 here means that the call failed without
// giving a reason.
void OutputFile::Fail(int error) {
  Fail(error != 0 ? std::string(std::strerror(error)) : std::string("the system refused the write"));
}

void OutputFile::Fail(const std::string& reason) {
  // Closed before it is removed, because Windows does not delete a file that is open this way.
  // Both marks are cleared, so the destructor has nothing left to do and a later Write or Commit
  // fails with EBADF.
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temp_.empty()) {
    std::error_code ignored;
    fs::remove(temp_, ignored);
    temp_.clear();
  }
  throw OutputFileError("cannot write " + Quoted(file_) + ": " + reason);
}

void OutputFile::Write(std::string_view bytes) {
  if (stream_ == nullptr) Fail(EBADF);
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) Fail(errno);
}

void OutputFile::Commit() {
  if (stream_ == nullptr) Fail(EBADF);
  errno = 0;
  if (std::fflush(stream_) != 0) Fail(errno);
  // fclose ends the stream even when it reports an error, so stream_ is emptied first; otherwise
  // Fail would close it a second time.
  std::FILE* stream = std::exchange(stream_, nullptr);
  errno = 0;
  // Closing reports a write that the system delayed and then refused.
  if (std::fclose(stream) != 0) Fail(errno);
  if (temp_.empty()) return;
  std::error_code ec;
  // Both names are in one folder, so this is a rename within one file system and not a copy.
  fs::rename(temp_, file_, ec);
  if (ec) Fail(ec.message());
  temp_.clear();
}

}  // namespace norvello
