// Replacing a file whole: the new bytes or the old file, never a mixture and never a temporary file left.
#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::Listing;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// The reason of a refused replacement; fails the test when it went through.
template <typename F>
std::string Refusal(F&& replace) {
  try {
    replace();
  } catch (const FileWriteError& e) {
    return e.what();
  }
  ADD_FAILURE() << "the replacement went through";
  return {};
}

class AtomicFileTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_.path() / "file"; }
  ScratchDir dir_;
};

TEST_F(AtomicFileTest, ReplacesOrCreatesTheFileKeepingItsModeAndItsLink) {
  ReplaceFileAtomically(File(), "new\n");
  EXPECT_EQ(ReadBytes(File()), "new\n");
  ASSERT_EQ(::chmod(File().c_str(), 0640), 0);
  ReplaceFileAtomically(File(), "");
  EXPECT_EQ(ReadBytes(File()), "");
  EXPECT_EQ(fs::status(File()).permissions(), static_cast<fs::perms>(0640));
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file"});

  fs::create_directory(dir_.path() / "elsewhere");
  fs::rename(File(), dir_.path() / "elsewhere" / "real");
  fs::create_symlink(dir_.path() / "elsewhere" / "real", File());
  ReplaceFileAtomically(File(), "linked\n");
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadBytes(dir_.path() / "elsewhere" / "real"), "linked\n");
  EXPECT_EQ(Listing(dir_.path() / "elsewhere"), std::vector<std::string>{"real"});
  EXPECT_NO_THROW(FlushFileToDisk(File()));
}

TEST_F(AtomicFileTest, ARefusedReplacementKeepsTheOldFileAndLeavesNothingBehind) {
  const std::string old(3000, 'o');
  WriteBytes(File(), old);
  {
    FileSizeLimit full_disk(1000);
    EXPECT_EQ(Refusal([&] { ReplaceFileAtomically(File(), std::string(2000, 'n')); }), std::strerror(EFBIG));
  }
  EXPECT_EQ(ReadBytes(File()), old);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file"});

  EXPECT_EQ(Refusal([&] { ReplaceFileAtomically(dir_.path() / "no" / "file", "x"); }), std::strerror(ENOENT));
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file"});
}

TEST_F(AtomicFileTest, AReadOnlyFileIsRefusedEvenInAWritableFolder) {
  WriteBytes(File(), "old");
  ::chmod(File().c_str(), 0444);
  ::chmod(dir_.path().c_str(), 0777);  // the folder would let anyone rename over the file
  // As an ordinary user: root may write anything.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        try {
          ReplaceFileAtomically(File(), "new");
        } catch (const FileWriteError& e) {
          std::_Exit(std::string(e.what()) == std::strerror(EACCES) ? 0 : 4);
        }
        std::_Exit(5);
      },
      ::testing::ExitedWithCode(0), "");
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
