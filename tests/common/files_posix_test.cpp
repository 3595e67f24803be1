// Reading a whole file within a bound on POSIX: a FIFO refused without blocking, and a file under a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "common/files.h"
#include "scratch.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::WriteBytes;

using Kind = FileReadError::Kind;

TEST(ReadFileBounded, RefusesAFifoAndAFileUnderAFile) {
  ScratchDir dir;
  const fs::path d = dir.path();
  WriteBytes(d / "plain", "x");
  // A named pipe with no writer would block an ordinary open.
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);

  const struct {
    fs::path file;
    std::uintmax_t max_bytes;
    std::optional<std::string> content;  // nullopt: refused
    Kind kind;
    const char* reason;
  } cases[] = {
      {d / "plain" / "file", 10, std::nullopt, Kind::kMissing, "Not a directory"},
      {d / "fifo", 10, std::nullopt, Kind::kNotRegular, "it is not a regular file"},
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
      EXPECT_STREQ(e.what(), c.reason);
    }
  }
}

}  // namespace
}  // namespace norvello
