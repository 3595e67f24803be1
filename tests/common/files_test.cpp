// Reading a whole file within a bound, as every system does it: what reads, what is refused and why. What
// only one system has (a FIFO, devices and pipes, a file held by another program) is in files_posix_test.cpp
// and files_win32_test.cpp.
#include "common/files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scratch.h"
#ifdef _WIN32
#include <windows.h>

#include "common/win32/text.h"
#else
#include <cerrno>
#include <cstring>
#endif

namespace norvello {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::WriteBytes;

using Kind = FileReadError::Kind;

// The system's reason for a file that is not there.
std::string NoSuchFile() {
#ifdef _WIN32
  return SystemErrorText(ERROR_FILE_NOT_FOUND);
#else
  return std::strerror(ENOENT);
#endif
}

TEST(ReadFileBounded, ReadsARegularFileWithinTheBoundAndRefusesEverythingElse) {
  ScratchDir dir;
  const fs::path d = dir.path();
  WriteBytes(d / "empty", "");
  WriteBytes(d / "ten", "0123456789");
  fs::create_directory(d / "folder");

  const struct {
    fs::path file;
    std::uintmax_t max_bytes;
    std::optional<std::string> content;  // nullopt: refused
    Kind kind;
    std::string reason;
  } cases[] = {
      {d / "empty", 0, "", {}, ""},
      {d / "ten", 10, "0123456789", {}, ""},  // the bound, to the byte
      {d / "ten", 9, std::nullopt, Kind::kTooLarge, "it is larger than 9 bytes"},
      {d / "missing", 10, std::nullopt, Kind::kMissing, NoSuchFile()},
      {d / "folder", 10, std::nullopt, Kind::kNotRegular, "it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string() + " within " + std::to_string(c.max_bytes));
    if (c.content) {
      EXPECT_EQ(ReadFileBounded(c.file, c.max_bytes), *c.content);
      continue;
    }
    try {
      ReadFileBounded(c.file, c.max_bytes);
      ADD_FAILURE() << "read";
    } catch (const FileReadError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.what(), c.reason);
    }
  }
}

}  // namespace
}  // namespace norvello
