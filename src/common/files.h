// Reading whole files within a bound, and finding the running program's own file. Every reader of
// outside files (settings, pictures) goes through here, so none of them can block on a pipe or take
// more memory than its caller allows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace norvello {

class FileReadError : public std::runtime_error {
 public:
  enum class Kind {
    kMissing,     // nothing at that path (or a folder on the way is missing)
    kNotRegular,  // a folder, a pipe, a device
    kTooLarge,    // more bytes than the caller allows
    kFailed,      // the system refused (permissions, I/O)
  };
  // `reason` is the text a message shows after the file's name, e.g. "it is a folder".
  FileReadError(Kind kind, const std::string& reason) : std::runtime_error(reason), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The whole content of a regular file of at most `max_bytes` bytes. Never blocks (a named pipe in the
// file's place is refused, not waited on) and allocates only what the file holds. A file that grows
// past the bound while it is read is refused too.
std::string ReadFileBounded(const std::filesystem::path& file, std::uintmax_t max_bytes);

// This program's own file, links resolved; empty when the system cannot tell.
std::filesystem::path OwnProgramFile();

// The folder of this program's own file (where installed data beside it lives); empty when unknown.
std::filesystem::path OwnProgramFolder();

}  // namespace norvello
