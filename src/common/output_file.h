// A file written from start to end that is either whole or absent: a full disk or a refused write leaves
// no cut-off file behind under the name asked for.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace norvello {

// "cannot write "FILE": REASON", with the system's reason (e.g. "No space left on device").
class OutputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes go to a temporary file beside `file` (".<name>.part-<pid>"), which Commit renames over `file`
// once everything reached it; a file never committed is removed. A `file` that exists and is not a
// regular file (a device, a pipe) is written in place, as it cannot be renamed over.
class OutputFile {
 public:
  // Raises OutputFileError when the file cannot be made.
  explicit OutputFile(std::filesystem::path file);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Raises OutputFileError at the first write the system refuses.
  void Write(std::string_view bytes);
  // Flushes, closes and renames into place; raises OutputFileError (and removes the temporary) on failure.
  void Commit();

  const std::filesystem::path& path() const { return file_; }

 private:
  [[noreturn]] void Fail(int error);
  [[noreturn]] void Fail(const std::string& reason);

  std::filesystem::path file_;
  std::filesystem::path temp_;  // empty when written in place
  std::FILE* stream_ = nullptr;
};

}  // namespace norvello
