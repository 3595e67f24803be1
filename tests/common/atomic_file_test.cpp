// Replacing a file whole, as every system does it: the new bytes or the old file, never a mixture and never a
// temporary file left. What only one system has (modes and links, attributes, held files) is in
// atomic_file_posix_test.cpp and atomic_file_win32_test.cpp.
#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atomic_file_fixture.h"
#include "support/refusal.h"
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
using testing::AtomicFileTest;
using testing::Listing;
using testing::ReadBytes;
using testing::Refusal;
using testing::WriteBytes;

// The system's reason for a folder that is not there.
std::string NoSuchFolder() {
#ifdef _WIN32
  return SystemErrorText(ERROR_PATH_NOT_FOUND);
#else
  return std::strerror(ENOENT);
#endif
}

TEST_F(AtomicFileTest, ReplacesOrCreatesTheFileWithNothingLeftBeside) {
  ReplaceFileAtomically(File(), "new\r\n");
  EXPECT_EQ(ReadBytes(File()), "new\r\n");
  ReplaceFileAtomically(File(), std::string(100000, 'x'));
  EXPECT_EQ(ReadBytes(File()), std::string(100000, 'x'));
  ReplaceFileAtomically(File(), "");
  EXPECT_EQ(ReadBytes(File()), "");
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file"});
  EXPECT_NO_THROW(FlushFileToDisk(File()));
}

TEST_F(AtomicFileTest, AFileInAFolderThatIsNotThereIsRefusedWithTheSystemsReason) {
  WriteBytes(File(), "old");
  EXPECT_EQ(Refusal<FileWriteError>([&] { ReplaceFileAtomically(dir_.path() / "no" / "file", "x"); }),
            NoSuchFolder());
  EXPECT_EQ(ReadBytes(File()), "old");
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file"});
}

TEST_F(AtomicFileTest, FlushingAFileThatIsNotThereNeedsNothing) {
  EXPECT_NO_THROW(FlushFileToDisk(File()));
  EXPECT_NO_THROW(FlushFileToDisk(dir_.path() / "no" / "file"));
  EXPECT_FALSE(fs::exists(File()));
}

}  // namespace
}  // namespace norvello
