// Replacing a file whole: the new bytes or the old file, never a mixture and never a temporary file left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "atomic_file_fixture.h"
#include "common/atomic_file.h"
#include "support/refusal.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;
using testing::AtomicFileTest;
using testing::FileSizeLimit;
using testing::Listing;
using testing::ReadBytes;
using testing::Refusal;
using testing::WriteBytes;

// The same path is replaced in three states, each built on what the step before left: nothing
// there, a plain file with a set mode, then a symlink into another folder.
TEST_F(AtomicFileTest, ReplacesOrCreatesTheFileKeepingItsModeAndItsLink) {
  ReplaceFileAtomically(File(), "new\n");
  EXPECT_EQ(ReadBytes(File()), "new\n");
  // 0640 is neither 0644 nor 0600, the usual modes of a fresh file, so the check below passes only
  // if the replacement carries the old mode over.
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
  // A temporary file left beside the link's target would show here, not in a listing of the link's
  // own folder.
  EXPECT_EQ(Listing(dir_.path() / "elsewhere"), std::vector<std::string>{"real"});
  EXPECT_NO_THROW(FlushFileToDisk(File()));
}

TEST_F(AtomicFileTest, ARefusedReplacementKeepsTheOldFileAndLeavesNothingBehind) {
  // Old and new differ in letter and length, so a cut or mixed file could not equal the old one.
  // It is written before the limit is set, since 3000 bytes would exceed it.
  const std::string old(3000, 'o');
  WriteBytes(File(), old);
  {
    FileSizeLimit full_disk(1000);
    EXPECT_EQ(Refusal<FileWriteError>([&] { ReplaceFileAtomically(File(), std::string(2000, 'n')); }),
              std::strerror(EFBIG));
  }
  EXPECT_EQ(ReadBytes(File()), old);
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
          // Runs in the child process of EXPECT_EXIT, so the changed user id never reaches the
          // test process that makes the checks below.
          ReplaceFileAtomically(File(), "new");
        } catch (const FileWriteError& e) {
          // The exit code tells the outcomes apart: 0 for the expected reason, 3 if root could not
          // be given up, 4 for another reason, 5 if nothing was thrown.
          std::_Exit(std::string(e.what()) == std::strerror(EACCES) ? 0 : 4);
        }
        std::_Exit(5);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadBytes(File()), "old");
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"file"});
}

TEST_F(AtomicFileTest, ALinkToAFileNotThereYetMakesThatFile) {
  const fs::path elsewhere = dir_.path() / "elsewhere";
  fs::create_directory(elsewhere);
  const struct {
    const char* name;
    fs::path link_to;  // relative: from the link's folder
    fs::path made;
  } cases[] = {
      {"absolute", elsewhere / "a.ini", elsewhere / "a.ini"},
      {"relative", "elsewhere/b.ini", elsewhere / "b.ini"},
      {"through another link", "chain", elsewhere / "c.ini"},
  };
  // Makes the third case two hops long: file to chain, then chain to elsewhere/c.ini, which does
  // not exist yet.
  fs::create_symlink("elsewhere/c.ini", dir_.path() / "chain");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the link itself, not the file it leads to, and does nothing in the first round.
    // Without it create_symlink would fail on the name already taken.
    fs::remove(File());
    fs::create_symlink(c.link_to, File());
    ReplaceFileAtomically(File(), c.name);
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(ReadBytes(c.made), c.name);
    EXPECT_EQ(ReadBytes(File()), c.name);
    EXPECT_NO_THROW(FlushFileToDisk(File()));
  }
  // A loop has no file behind it: refused, the links kept as they were.
  fs::remove(File());
  fs::create_symlink("loop", File());
  fs::create_symlink("file", dir_.path() / "loop");
  EXPECT_EQ(Refusal<FileWriteError>([&] { ReplaceFileAtomically(File(), "x"); }), std::strerror(ELOOP));
  // Reads the link's own text without following it, so it works on a loop too.
  EXPECT_EQ(fs::read_symlink(File()), "loop");
  EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"chain", "elsewhere", "file", "loop"}));
}

// A process id that is gone: a child that has ended and been waited for.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) std::_Exit(0);
  // An ended child keeps its process id until it is waited for, so only after waitpid does the id
  // count as gone.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(AtomicFileTest, TemporaryFilesOfAWriterThatIsGoneAreRemoved) {
  const std::string gone = std::to_string(GonePid());
  // The parent process is still running while the test does, which makes its id that of a live
  // writer.
  const std::string alive = std::to_string(::getppid());
  const std::string mine = std::to_string(::getpid());
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {".file.tmp-" + gone + "-0", true},   {".file.tmp-" + gone + "-17", true},
      {".file.tmp-" + alive + "-0", false},  // a writer that may still rename it
      {".file.tmp-" + mine + "-5", false},  {".other.tmp-" + gone + "-0", false},  // another file's
      {".file.tmp-" + gone + "-0x", false},                                        // not a name we make
      {".file.tmp-" + gone, false},         {".file.tmp--0", false},
      {"file.tmp-" + gone + "-0", false},
  };
  for (const auto& c : cases) WriteBytes(dir_.path() / c.name, "half a write");
  // Its name fits the pattern that gets removed, with a gone process and a plain number, so only
  // its being a folder can save it.
  fs::create_directory(dir_.path() / (".file.tmp-" + gone + "-9"));  // not a file: not ours to remove
  ReplaceFileAtomically(File(), "new");
  EXPECT_EQ(ReadBytes(File()), "new");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir_.path() / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir_.path() / (".file.tmp-" + gone + "-9")));
}

}  // namespace
}  // namespace norvello
