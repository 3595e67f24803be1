// The real start of Korvane on Windows: the shared cases of process_cases.h with CreateProcessW, under a
// folder name that is not ASCII, and what only this system has (handles, the job, the close request).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "process_cases.h"
#include "skyrift/launcher.h"
#include "skyrift/win32/process.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;

// Whether a handle of this process is still open.
bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
}

// A process of ours to watch, that neither keeps nor ends the one of the starter.
HANDLE OpenWatch(const StartedProcess& process) {
  return ::OpenProcess(SYNCHRONIZE, FALSE, dynamic_cast<const CreatedProcess&>(process).Id());
}

struct Win32Processes {
  using Starter = CreateProcessStarter;

  static fs::path RootIn(const fs::path& scratch) { return scratch / L"Programme \u00c5ngstr\u00f6m \u0416"; }
  static fs::path KorvaneName() { return "Korvane.exe"; }
  static fs::path OwnFileName() { return "Skyrift.scr"; }
  // The system may name the same folder otherwise (case, short names) than the test made it.
  static bool SameFolder(const fs::path& reported, const fs::path& expected) {
    return fs::equivalent(reported, expected);
  }

  // A handle of ours, open to be inherited, its value given to the helper.
  class InheritableProbe {
   public:
    explicit InheritableProbe(const fs::path& root) {
      std::ofstream(root / "probe") << "inherited";
      SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
      handle_ = ::CreateFileW((root / "probe").c_str(), GENERIC_READ, FILE_SHARE_READ, &inheritable,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
      std::ofstream(root / "Skyrift" / "handle") << reinterpret_cast<std::uintptr_t>(handle_) << "\n";
    }
    ~InheritableProbe() { ::CloseHandle(handle_); }
    InheritableProbe(const InheritableProbe&) = delete;
    InheritableProbe& operator=(const InheritableProbe&) = delete;
    void ExpectNotInherited(const std::map<std::string, std::string>& report) const {
      EXPECT_EQ(report.at("handle"), "not inherited");
    }

   private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
  };

  // A handle of our own on the process: it must have ended once the starter's says so.
  class Watch {
   public:
    explicit Watch(StartedProcess& process) : handle_(OpenWatch(process)) {
      EXPECT_NE(dynamic_cast<CreatedProcess&>(process).Id(), 0u);
      EXPECT_NE(handle_, nullptr);
    }
    ~Watch() {
      if (handle_ != nullptr) ::CloseHandle(handle_);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    void ExpectCollected() const { EXPECT_EQ(::WaitForSingleObject(handle_, 0), WAIT_OBJECT_0); }

   private:
    HANDLE handle_;
  };

  static std::vector<std::pair<fs::path, fs::path>> Unstartable(const fs::path& skyrift) {
    fs::create_directory(skyrift / "folder.exe");
    std::ofstream(skyrift / "text.exe") << "no program\r\n";
    return {
        {skyrift / "missing.exe", skyrift}, {skyrift / "Korvane.exe", skyrift.parent_path() / "missing"},
        {skyrift / "folder.exe", skyrift},  {skyrift / "text.exe", skyrift},  // no program format
        {skyrift / "Korvane", skyrift},  // the name without ".exe" is not looked up
    };
  }

  // A process of the starter's job ends with the starter; nothing of it is ours to look for afterwards.
  static void ExpectNothingLeft() {}
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, StartedKorvane, Win32Processes);

using KorvaneFolderTest = StartedKorvane<Win32Processes>;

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
  ASSERT_TRUE(Ended(korvane));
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

// The show ends with its launcher, however the launcher ends: here its process start goes away with the
// show still running, as it does when Skyrift is killed.
TEST_F(KorvaneFolderTest, KorvaneEndsWithTheStarterThatStartedIt) {
  HANDLE watch = nullptr;
  {
    CreateProcessStarter starter;
    auto korvane = starter.Start(Korvane(), root_ / "Skyrift", {"/s"});
    EXPECT_TRUE(starter.StartedInJob());
    watch = OpenWatch(*korvane);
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
    EXPECT_TRUE(WaitUntil([&] { return ReadReport(Report()).count("window") != 0; }, kHelperTime,
                          "the helper's report"));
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

}  // namespace
}  // namespace norvello
