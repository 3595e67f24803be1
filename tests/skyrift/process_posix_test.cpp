// The real start of Korvane: a helper program stands in for it in a folder laid out like the installation.
#include "skyrift/posix/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "common/files.h"
#include "skyrift/launcher.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;

// True when this process has no child left, running or unreaped.
bool NoChildLeft() {
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

std::map<std::string, std::string> ReadReport(const fs::path& file) {
  std::map<std::string, std::string> report;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) report[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return report;
}

// A folder with skyrift's place and Skyrift/Korvane (the helper) beside it.
class KorvaneFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "skyrift-launch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
    fs::create_directory(root_ / "Skyrift");
    fs::copy_file(FAKE_KORVANE, root_ / "Skyrift" / "Korvane");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The helper's instructions and report are files in its working folder.
  fs::path Report() const { return root_ / "Skyrift" / "report"; }
  void Release() const { std::ofstream(root_ / "Skyrift" / "release").put('\n'); }

  fs::path root_;
};

TEST_F(KorvaneFolderTest, StartsKorvaneInItsFolderWithTheShowsArgumentAndWaitsForItsEnd) {
  // A descriptor of ours that Korvane must not inherit.
  const int ours = open("/dev/null", O_RDONLY);
  ASSERT_GE(ours, 0);
  std::ofstream(root_ / "Skyrift" / "fd") << ours << "\n";

  SpawnStarter starter;
  int polls = 0;
  LauncherServices services;
  services.own_file = root_ / "skyrift";
  services.starter = &starter;
  services.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause / 10); };
  // Korvane ends only once Skyrift has polled and handled its events.
  services.handle_pending_events = [&] {
    if (polls++ == 0) Release();
  };
  services.show_options = [] { FAIL() << "no dialog for /s"; };
  Launcher launcher(std::move(services));
  EXPECT_EQ(launcher.Run({"/S"}), 0);
  close(ours);

  EXPECT_GE(polls, 1);
  EXPECT_TRUE(NoChildLeft());
  const auto report = ReadReport(Report());
  EXPECT_EQ(report.at("cwd"), (root_ / "Skyrift").string());
  EXPECT_EQ(report.at("argc"), "2");
  EXPECT_EQ(report.at("argv1"), "/s");
  EXPECT_EQ(report.at("argv0"), (root_ / "Skyrift" / "Korvane").string());
  EXPECT_EQ(report.at("fd"), "closed");
  // The show ends with its launcher.
  EXPECT_EQ(report.at("pdeathsig"), std::to_string(SIGTERM));
}

TEST_F(KorvaneFolderTest, GivesKorvanesExitCode) {
  for (const int code : {0, 1, 3}) {
    SCOPED_TRACE(code);
    std::ofstream(root_ / "Skyrift" / "exit") << code << "\n";
    Release();
    SpawnStarter starter;
    auto korvane = starter.Start(root_ / "Skyrift" / "Korvane", root_ / "Skyrift", {"/s"});
    while (!korvane->HasEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(korvane->ExitCode(), code);
  }
}

TEST_F(KorvaneFolderTest, KorvaneEndedBySignalIsNamedAndGivesTheShellsCode) {
  std::ofstream(root_ / "Skyrift" / "signal") << SIGSEGV << "\n";
  Release();
  SpawnStarter starter;
  LauncherServices services;
  services.own_file = root_ / "skyrift";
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

TEST_F(KorvaneFolderTest, ReportsTheEndOnceAndCollectsTheProcess) {
  Release();
  SpawnStarter starter;
  auto korvane = starter.Start(root_ / "Skyrift" / "Korvane", root_ / "Skyrift", {});
  ASSERT_NE(korvane, nullptr);
  const pid_t pid = dynamic_cast<SpawnedProcess&>(*korvane).Pid();
  while (!korvane->HasEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(korvane->HasEnded());  // asked again after the end
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_TRUE(NoChildLeft());
  EXPECT_EQ(ReadReport(Report()).at("cwd"), (root_ / "Skyrift").string());
}

TEST_F(KorvaneFolderTest, KorvaneThatCannotBeStartedIsRefusedWithTheFileAndTheReason) {
  fs::create_directory(root_ / "Skyrift" / "folder");
  std::ofstream(root_ / "Skyrift" / "text") << "no program\n";
  fs::copy_file(root_ / "Skyrift" / "text", root_ / "Skyrift" / "script");
  fs::permissions(root_ / "Skyrift" / "script", fs::perms::owner_all);
  fs::permissions(root_ / "Skyrift" / "text", fs::perms::owner_read | fs::perms::owner_write);
  const struct {
    fs::path program;
    fs::path folder;
  } cases[] = {
      {root_ / "Skyrift" / "missing", root_ / "Skyrift"},
      {root_ / "Skyrift" / "Korvane", root_ / "missing"},
      {root_ / "Skyrift" / "folder", root_ / "Skyrift"},
      {root_ / "Skyrift" / "text", root_ / "Skyrift"},    // not executable
      {root_ / "Skyrift" / "script", root_ / "Skyrift"},  // executable, but no program format
  };
  SpawnStarter starter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.string() + " in " + c.folder.string());
    try {
      starter.Start(c.program, c.folder, {"/s"});
      ADD_FAILURE() << "started";
    } catch (const ProcessStartError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.program.filename().string()), std::string::npos) << message;
      // The system's reason follows the file's name.
      EXPECT_GT(message.size(),
                message.find(c.program.filename().string()) + c.program.filename().string().size() + 2)
          << message;
    }
    EXPECT_TRUE(NoChildLeft());
  }
  EXPECT_FALSE(fs::exists(Report()));
}

TEST_F(KorvaneFolderTest, MissingKorvaneIsReportedAndEndsTheSaverWithOne) {
  fs::remove(root_ / "Skyrift" / "Korvane");
  SpawnStarter starter;
  std::vector<long> pauses;
  LauncherServices services;
  services.own_file = root_ / "skyrift";
  services.starter = &starter;
  services.sleep = [&pauses](std::chrono::milliseconds pause) { pauses.push_back(pause.count()); };
  services.handle_pending_events = [] { FAIL() << "nothing to wait for"; };
  std::vector<std::string> reports;
  services.report_error = [&reports](const std::string& message) { reports.push_back(message); };
  Launcher launcher(std::move(services));
  EXPECT_EQ(launcher.Run({}), 1);
  EXPECT_EQ(pauses, std::vector<long>{1000});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Korvane"), std::string::npos) << reports[0];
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
