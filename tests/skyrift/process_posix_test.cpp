// The real start of Korvane on Linux: the shared cases of process_cases.h with fork and exec, and what only
// this system has (a show ended by a signal, the end with its launcher, no zombie left).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/files.h"
#include "process_cases.h"
#include "skyrift/launcher.h"
#include "skyrift/posix/process.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;

// True when this process has no child left, running or unreaped.
bool NoChildLeft() {
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

struct PosixProcesses {
  using Starter = SpawnStarter;

  // Canonical: the helper reports its working folder as the system resolves it.
  static fs::path RootIn(const fs::path& scratch) { return fs::canonical(scratch) / "skyrift-launch"; }
  static fs::path KorvaneName() { return "Korvane"; }
  static fs::path OwnFileName() { return "skyrift"; }
  static bool SameFolder(const fs::path& reported, const fs::path& expected) { return reported == expected; }

  // A descriptor of ours, its number given to the helper; and the show ends with its launcher.
  class InheritableProbe {
   public:
    explicit InheritableProbe(const fs::path& root) : fd_(open("/dev/null", O_RDONLY)) {
      EXPECT_GE(fd_, 0);
      std::ofstream(root / "Skyrift" / "fd") << fd_ << "\n";
    }
    ~InheritableProbe() { close(fd_); }
    InheritableProbe(const InheritableProbe&) = delete;
    InheritableProbe& operator=(const InheritableProbe&) = delete;
    void ExpectNotInherited(const std::map<std::string, std::string>& report) const {
      EXPECT_EQ(report.at("fd"), "closed");
      EXPECT_EQ(report.at("pdeathsig"), std::to_string(SIGTERM));
    }

   private:
    int fd_;
  };

  class Watch {
   public:
    explicit Watch(StartedProcess& process) : pid_(dynamic_cast<SpawnedProcess&>(process).Pid()) {}
    void ExpectCollected() const { EXPECT_EQ(waitpid(pid_, nullptr, WNOHANG), -1); }

   private:
    pid_t pid_;
  };

  static std::vector<std::pair<fs::path, fs::path>> Unstartable(const fs::path& skyrift) {
    fs::create_directory(skyrift / "folder");
    std::ofstream(skyrift / "text") << "no program\n";
    fs::copy_file(skyrift / "text", skyrift / "script");
    fs::permissions(skyrift / "script", fs::perms::owner_all);
    fs::permissions(skyrift / "text", fs::perms::owner_read | fs::perms::owner_write);
    return {
        {skyrift / "missing", skyrift}, {skyrift / "Korvane", skyrift.parent_path() / "missing"},
        {skyrift / "folder", skyrift},  {skyrift / "text", skyrift},  // not executable
        {skyrift / "script", skyrift},                                // executable, but no program format
    };
  }

  static void ExpectNothingLeft() { EXPECT_TRUE(NoChildLeft()); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Posix, StartedKorvane, PosixProcesses);

using KorvaneFolderTest = StartedKorvane<PosixProcesses>;

TEST_F(KorvaneFolderTest, KorvaneEndedBySignalIsNamedAndGivesTheShellsCode) {
  std::ofstream(root_ / "Skyrift" / "signal") << SIGSEGV << "\n";
  Release();
  SpawnStarter starter;
  LauncherServices services;
  services.own_file = OwnFile();
  services.starter = &starter;
  services.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause / 10); };
  services.handle_pending_events = [] {};
  std::vector<std::string> reports;
  services.report_error = [&reports](const std::string& message) { reports.push_back(message); };
  Launcher launcher(std::move(services));
  EXPECT_EQ(launcher.Run({"/s"}), 128 + SIGSEGV);
  EXPECT_EQ(reports, std::vector<std::string>{"Korvane ended by signal 11 (Segmentation fault)"});
  EXPECT_TRUE(NoChildLeft());
}

TEST(OwnProgramFile, IsTheRunningProgramWhateverTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path("/");
  const fs::path own = OwnProgramFile();
  fs::current_path(before);
  EXPECT_TRUE(own.is_absolute());
  EXPECT_EQ(own.filename(), "skyrift_tests");
}

}  // namespace
}  // namespace norvello
