// The real start of Korvane on Windows: a helper program stands in for it in a folder laid out like the
// installation, under a folder name that is not ASCII.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "common/scratch.h"
#include "skyrift/launcher.h"
#include "skyrift/win32/process.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;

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

// Whether a handle of this process is still open.
bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
}

// A folder with Skyrift's place and Skyrift\Korvane.exe (the helper) beside it.
class KorvaneFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_.path() / L"Programme \u00c5ngstr\u00f6m \u0416";
    fs::create_directories(root_ / "Skyrift");
    fs::copy_file(FAKE_KORVANE, Korvane());
  }

  fs::path Korvane() const { return root_ / "Skyrift" / "Korvane.exe"; }
  // The helper's instructions and report are files in its working folder.
  fs::path Report() const { return root_ / "Skyrift" / "report"; }
  void Release() const { std::ofstream(root_ / "Skyrift" / "release").put('\n'); }

  testing::ScratchDir scratch_;
  fs::path root_;
};

TEST_F(KorvaneFolderTest, StartsKorvaneInItsFolderWithTheShowsArgumentAndWaitsForItsEnd) {
  // A handle of ours, open to be inherited, that Korvane must not get.
  std::ofstream(root_ / "probe") << "inherited";
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE ours = ::CreateFileW((root_ / "probe").c_str(), GENERIC_READ, FILE_SHARE_READ, &inheritable,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(ours, INVALID_HANDLE_VALUE);
  std::ofstream(root_ / "Skyrift" / "handle") << reinterpret_cast<std::uintptr_t>(ours) << "\n";

  CreateProcessStarter starter;
  int polls = 0;
  LauncherServices services;
  services.own_file = root_ / "Skyrift.scr";
  services.starter = &starter;
  services.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause / 10); };
  // Korvane ends only once Skyrift has polled and handled its events.
  services.handle_pending_events = [&] {
    if (polls++ == 0) Release();
  };
  services.show_options = [] { FAIL() << "no dialog for /s"; };
  Launcher launcher(std::move(services));
  EXPECT_EQ(launcher.Run({"/S"}), 0);
  ::CloseHandle(ours);

  EXPECT_GE(polls, 1);
  const auto report = ReadReport(Report());
  EXPECT_TRUE(fs::equivalent(fs::u8path(report.at("cwd")), root_ / "Skyrift"));
  EXPECT_EQ(report.at("argc"), "2");
  EXPECT_EQ(report.at("argv1"), "/s");
  EXPECT_EQ(fs::u8path(report.at("argv0")), Korvane());
  EXPECT_EQ(report.at("handle"), "not inherited");
}

TEST_F(KorvaneFolderTest, GivesKorvanesExitCode) {
  for (const int code : {0, 1, 3}) {
    SCOPED_TRACE(code);
    std::ofstream(root_ / "Skyrift" / "exit") << code << "\n";
    Release();
    CreateProcessStarter starter;
    auto korvane = starter.Start(Korvane(), root_ / "Skyrift", {"/s"});
    while (!korvane->HasEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(korvane->ExitCode(), code);
  }
}

TEST_F(KorvaneFolderTest, ReportsTheEndOnce) {
  Release();
  CreateProcessStarter starter;
  auto korvane = starter.Start(Korvane(), root_ / "Skyrift", {});
  ASSERT_NE(korvane, nullptr);
  EXPECT_NE(dynamic_cast<CreatedProcess&>(*korvane).Id(), 0u);
  while (!korvane->HasEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(korvane->HasEnded());  // asked again after the end
  EXPECT_TRUE(fs::equivalent(fs::u8path(ReadReport(Report()).at("cwd")), root_ / "Skyrift"));
}

// The handles of a started process, as CreateProcessStarter gets them.
class HandlesTest : public KorvaneFolderTest {
 protected:
  void SetUp() override {
    KorvaneFolderTest::SetUp();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const std::wstring folder = (root_ / "Skyrift").wstring();
    ASSERT_TRUE(::CreateProcessW(Korvane().c_str(), nullptr, nullptr, nullptr, FALSE, DETACHED_PROCESS,
                                 nullptr, folder.c_str(), &startup, &started_));
  }

  PROCESS_INFORMATION started_{};
};

TEST_F(HandlesTest, BothAreClosedOnceTheEndIsSeen) {
  CreatedProcess korvane(started_.hProcess, started_.hThread, started_.dwProcessId);
  EXPECT_FALSE(korvane.HasEnded());
  EXPECT_TRUE(IsOpen(started_.hProcess));
  EXPECT_TRUE(IsOpen(started_.hThread));
  Release();
  while (!korvane.HasEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(IsOpen(started_.hProcess));
  EXPECT_FALSE(IsOpen(started_.hThread));
  EXPECT_TRUE(korvane.HasEnded());
}

TEST_F(HandlesTest, AProcessStillRunningIsLeftToRunAndItsHandlesClosed) {
  const HANDLE watch = ::OpenProcess(SYNCHRONIZE, FALSE, started_.dwProcessId);
  ASSERT_NE(watch, nullptr);
  {
    CreatedProcess korvane(started_.hProcess, started_.hThread, started_.dwProcessId);
    EXPECT_FALSE(korvane.HasEnded());
  }
  EXPECT_FALSE(IsOpen(started_.hProcess));
  EXPECT_FALSE(IsOpen(started_.hThread));
  EXPECT_EQ(::WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  Release();
  EXPECT_EQ(::WaitForSingleObject(watch, 20000), WAIT_OBJECT_0);
  ::CloseHandle(watch);
}

// A process of ours to watch, that neither keeps nor ends the one of the starter.
HANDLE Watch(const StartedProcess& process) {
  return ::OpenProcess(SYNCHRONIZE, FALSE, dynamic_cast<const CreatedProcess&>(process).Id());
}

// The show ends with its launcher, however the launcher ends: here its process start goes away with the
// show still running, as it does when Skyrift is killed.
TEST_F(KorvaneFolderTest, KorvaneEndsWithTheStarterThatStartedIt) {
  HANDLE watch = nullptr;
  {
    CreateProcessStarter starter;
    auto korvane = starter.Start(Korvane(), root_ / "Skyrift", {"/s"});
    EXPECT_TRUE(starter.StartedInJob());
    watch = Watch(*korvane);
    ASSERT_NE(watch, nullptr);
    EXPECT_FALSE(korvane->HasEnded());
  }
  // Never released: only the job ends it, long before its own 10 s are up.
  EXPECT_EQ(::WaitForSingleObject(watch, 8000), WAIT_OBJECT_0);
  ::CloseHandle(watch);
}

// A close request to Skyrift ends the show through EndStarted, which returns once Korvane has ended.
class EndStartedTest : public KorvaneFolderTest {
 protected:
  // Starts the helper, which ends by itself only after a minute, with 4; returns once it runs. (A Wine
  // under load has been seen to take seconds over its first look at the windows: the helper must not end
  // by itself meanwhile.)
  std::unique_ptr<StartedProcess> StartAndWait(CreateProcessStarter& starter) {
    std::ofstream(root_ / "Skyrift" / "exit") << 4 << "\n";
    std::ofstream(root_ / "Skyrift" / "seconds") << 60 << "\n";
    auto korvane = starter.Start(Korvane(), root_ / "Skyrift", {"/s"});
    for (int i = 0; i < 1000 && ReadReport(Report()).count("window") == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return korvane;
  }
};

// Korvane's window is asked to close (as the system's close box asks), and Korvane ends by itself.
TEST_F(EndStartedTest, AsksKorvanesWindowToClose) {
  std::ofstream(root_ / "Skyrift" / "window").put('\n');
  CreateProcessStarter starter;
  auto korvane = StartAndWait(starter);
  // A Wine without a display shows no window; the end-to-end tests ask the real one on an X server.
  if (ReadReport(Report())["window"] != "shown") GTEST_SKIP() << "no window can be shown here";
  starter.EndStarted(std::chrono::milliseconds(8000));
  EXPECT_TRUE(korvane->HasEnded());
  EXPECT_EQ(korvane->ExitCode(), 4);
  EXPECT_TRUE(fs::exists(root_ / "Skyrift" / "closed"));
}

// A Korvane that does not answer (here: one without a window) is ended by force once the grace is up.
TEST_F(EndStartedTest, EndsByForceAKorvaneThatDoesNotClose) {
  CreateProcessStarter starter;
  auto korvane = StartAndWait(starter);
  ASSERT_EQ(ReadReport(Report())["window"], "none");
  starter.EndStarted(std::chrono::milliseconds(200));
  EXPECT_TRUE(korvane->HasEnded());
  EXPECT_EQ(korvane->ExitCode(), 1);
  EXPECT_FALSE(fs::exists(root_ / "Skyrift" / "closed"));
  starter.EndStarted(std::chrono::milliseconds(0));  // nothing left to end, it returns at once
}

TEST_F(KorvaneFolderTest, KorvaneThatCannotBeStartedIsRefusedWithTheFileAndTheReason) {
  fs::create_directory(root_ / "Skyrift" / "folder.exe");
  std::ofstream(root_ / "Skyrift" / "text.exe") << "no program\r\n";
  const struct {
    fs::path program;
    fs::path folder;
  } cases[] = {
      {root_ / "Skyrift" / "missing.exe", root_ / "Skyrift"},
      {Korvane(), root_ / "missing"},
      {root_ / "Skyrift" / "folder.exe", root_ / "Skyrift"},
      {root_ / "Skyrift" / "text.exe", root_ / "Skyrift"},  // no program format
      {root_ / "Skyrift" / "Korvane", root_ / "Skyrift"},   // the name without ".exe" is not looked up
  };
  CreateProcessStarter starter;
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
  }
  EXPECT_FALSE(fs::exists(Report()));
}

TEST_F(KorvaneFolderTest, MissingKorvaneIsReportedAndEndsTheSaverWithOne) {
  fs::remove(Korvane());
  CreateProcessStarter starter;
  std::vector<long> pauses;
  LauncherServices services;
  services.own_file = root_ / "Skyrift.scr";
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
  EXPECT_FALSE(fs::exists(Report()));
}

}  // namespace
}  // namespace norvello
