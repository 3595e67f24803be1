// Replacing a file whole on Windows: the new bytes or the old file, never a mixture and never a temporary
// file left; the old file's attributes kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "atomic_file_fixture.h"
#include "common/atomic_file.h"
#include "common/win32/text.h"
#include "support/refusal.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;
using testing::AtomicFileTest;
using testing::Listing;
using testing::ReadBytes;
using testing::Refusal;
using testing::WriteBytes;

DWORD Attributes(const fs::path& file) {
  return ::GetFileAttributesW(file.c_str());
}

TEST_F(AtomicFileTest, ReplacesOrCreatesTheFileKeepingItsAttributes) {
  ReplaceFileAtomically(File(), "new\r\n");
  EXPECT_EQ(ReadBytes(File()), "new\r\n");
  ASSERT_TRUE(::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_HIDDEN));
  ReplaceFileAtomically(File(), "");
  EXPECT_EQ(ReadBytes(File()), "");
  EXPECT_NE(Attributes(File()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file"});
  EXPECT_NO_THROW(FlushFileToDisk(File()));
}

TEST_F(AtomicFileTest, WorksInAFolderWhoseNameIsNotAscii) {
  const fs::path folder = dir_.path() / L"J\u00fcrgen \u00d8deg\u00e5rd \u0416" / L"Skyrift";
  fs::create_directories(folder);
  const fs::path file = folder / L"Skyrift.ini";
  ReplaceFileAtomically(file, "[Phisics]\r\nShipsNumber=7\r\n");
  ReplaceFileAtomically(file, "[Phisics]\r\nShipsNumber=8\r\n");
  EXPECT_NO_THROW(FlushFileToDisk(file));
  EXPECT_EQ(ReadBytes(file), "[Phisics]\r\nShipsNumber=8\r\n");
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"Skyrift.ini"});
}

TEST_F(AtomicFileTest, ARefusedReplacementKeepsTheOldFileAndLeavesNothingBehind) {
  WriteBytes(File(), "old");
  // Another program holds the file open and lets no one delete or rename it.
  const HANDLE holder = ::CreateFileW(File().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(Refusal<FileWriteError>([&] { ReplaceFileAtomically(File(), "new"); }).empty());
  ::CloseHandle(holder);
  EXPECT_EQ(ReadBytes(File()), "old");
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file"});
}

TEST_F(AtomicFileTest, AReadOnlyFileIsRefusedEvenInAWritableFolder) {
  WriteBytes(File(), "old");
  ASSERT_TRUE(::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Refusal<FileWriteError>([&] { ReplaceFileAtomically(File(), "new"); }),
            SystemErrorText(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadBytes(File()), "old");
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file"});
  // Nothing of ours can be waiting to reach the disk in it.
  EXPECT_NO_THROW(FlushFileToDisk(File()));
  ::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace norvello
