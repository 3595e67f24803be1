// The real start of Korvane, as every system does it: a helper program (fake_korvane) stands in for it in a
// folder laid out like the installation. The cases are written once here; each system's test file describes
// its process start in a small struct and instantiates them with it:
//
//   struct Processes {
//     using Starter = ...;                     // the system's ProcessStarter
//     static fs::path RootIn(const fs::path& scratch);  // the installation folder, in a scratch folder
//     static fs::path KorvaneName();           // Korvane's file name in Skyrift's folder
//     static fs::path OwnFileName();           // Skyrift's file name beside that folder
//     static bool SameFolder(const fs::path& reported, const fs::path& expected);
//     class InheritableProbe;                  // opened by a test, offered to the helper; the helper must
//                                              // not get it: ExpectNotInherited(report)
//     class Watch;                             // made of a running process; ExpectCollected() once it ended
//     static std::vector<std::pair<fs::path, fs::path>> Unstartable(const fs::path& skyrift_folder);
//     static void ExpectNothingLeft();         // nothing started is left behind
//   };
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/scratch.h"
#include "skyrift/launcher.h"
#include "skyrift/process.h"
#include "support/wait.h"

// In the namespace of the test files, where INSTANTIATE_TYPED_TEST_SUITE_P finds the suite's names.
namespace norvello {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::WaitUntil;

// Long enough for a Wine under load to start the helper, or to end it once released.
inline constexpr std::chrono::milliseconds kHelperTime{30000};

inline std::map<std::string, std::string> ReadReport(const fs::path& file) {
  std::map<std::string, std::string> report;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) report[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return report;
}

// The helper reports its paths in UTF-8.
inline fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// A folder with Skyrift's place and Skyrift/Korvane (the helper) beside it.
template <typename Processes>
class StartedKorvane : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = Processes::RootIn(scratch_.path());
    fs::create_directories(root_ / "Skyrift");
    fs::copy_file(FAKE_KORVANE, Korvane());
  }

  fs::path Korvane() const { return root_ / "Skyrift" / Processes::KorvaneName(); }
  fs::path OwnFile() const { return root_ / Processes::OwnFileName(); }
  // The helper's instructions and report are files in its working folder.
  fs::path Report() const { return root_ / "Skyrift" / "report"; }
  void Release() const { std::ofstream(root_ / "Skyrift" / "release").put('\n'); }

  // Waits for the end of a process that a test started and released.
  static ::testing::AssertionResult Ended(StartedProcess& process) {
    return WaitUntil([&] { return process.HasEnded(); }, kHelperTime, "the helper to end");
  }

  ScratchDir scratch_;
  fs::path root_;
};

TYPED_TEST_SUITE_P(StartedKorvane);

TYPED_TEST_P(StartedKorvane, StartsKorvaneInItsFolderWithTheShowsArgumentAndWaitsForItsEnd) {
  using Processes = TypeParam;
  // Something of ours, open to be inherited, that Korvane must not get.
  typename Processes::InheritableProbe ours(this->root_);

  typename Processes::Starter starter;
  int polls = 0;
  LauncherServices services;
  services.own_file = this->OwnFile();
  services.starter = &starter;
  services.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause / 10); };
  // Korvane ends only once Skyrift has polled and handled its events.
  services.handle_pending_events = [&] {
    if (polls++ == 0) this->Release();
  };
  services.show_options = [] { FAIL() << "no dialog for /s"; };
  Launcher launcher(std::move(services));
  EXPECT_EQ(launcher.Run({"/S"}), 0);

  EXPECT_GE(polls, 1);
  Processes::ExpectNothingLeft();
  const auto report = ReadReport(this->Report());
  ASSERT_EQ(report.count("cwd"), 1u) << "the helper wrote no report";
  EXPECT_TRUE(Processes::SameFolder(FromUtf8(report.at("cwd")), this->root_ / "Skyrift")) << report.at("cwd");
  EXPECT_EQ(report.at("argc"), "2");
  EXPECT_EQ(report.at("argv1"), "/s");
  EXPECT_EQ(FromUtf8(report.at("argv0")), this->Korvane());
  ours.ExpectNotInherited(report);
}

TYPED_TEST_P(StartedKorvane, GivesKorvanesExitCode) {
  for (const int code : {0, 1, 3}) {
    SCOPED_TRACE(code);
    std::ofstream(this->root_ / "Skyrift" / "exit") << code << "\n";
    this->Release();
    typename TypeParam::Starter starter;
    auto korvane = starter.Start(this->Korvane(), this->root_ / "Skyrift", {"/s"});
    ASSERT_NE(korvane, nullptr);
    ASSERT_TRUE(this->Ended(*korvane));
    EXPECT_EQ(korvane->ExitCode(), code);
  }
}

TYPED_TEST_P(StartedKorvane, ReportsTheEndOnceAndCollectsTheProcess) {
  this->Release();
  typename TypeParam::Starter starter;
  auto korvane = starter.Start(this->Korvane(), this->root_ / "Skyrift", {});
  ASSERT_NE(korvane, nullptr);
  typename TypeParam::Watch watch(*korvane);
  ASSERT_TRUE(this->Ended(*korvane));
  EXPECT_TRUE(korvane->HasEnded());  // asked again after the end
  watch.ExpectCollected();
  TypeParam::ExpectNothingLeft();
  EXPECT_TRUE(TypeParam::SameFolder(FromUtf8(ReadReport(this->Report())["cwd"]), this->root_ / "Skyrift"));
}

TYPED_TEST_P(StartedKorvane, KorvaneThatCannotBeStartedIsRefusedWithTheFileAndTheReason) {
  typename TypeParam::Starter starter;
  for (const auto& [program, folder] : TypeParam::Unstartable(this->root_ / "Skyrift")) {
    SCOPED_TRACE(program.string() + " in " + folder.string());
    try {
      starter.Start(program, folder, {"/s"});
      ADD_FAILURE() << "started";
    } catch (const ProcessStartError& error) {
      const std::string message = error.what();
      const std::string name = program.filename().string();
      EXPECT_NE(message.find(name), std::string::npos) << message;
      // The system's reason follows the file's name.
      EXPECT_GT(message.size(), message.find(name) + name.size() + 2) << message;
    }
    TypeParam::ExpectNothingLeft();
  }
  EXPECT_FALSE(fs::exists(this->Report()));
}

TYPED_TEST_P(StartedKorvane, MissingKorvaneIsReportedAndEndsTheSaverWithOne) {
  fs::remove(this->Korvane());
  typename TypeParam::Starter starter;
  std::vector<long> pauses;
  LauncherServices services;
  services.own_file = this->OwnFile();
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
  TypeParam::ExpectNothingLeft();
  EXPECT_FALSE(fs::exists(this->Report()));
}

REGISTER_TYPED_TEST_SUITE_P(StartedKorvane, StartsKorvaneInItsFolderWithTheShowsArgumentAndWaitsForItsEnd,
                            GivesKorvanesExitCode, ReportsTheEndOnceAndCollectsTheProcess,
                            KorvaneThatCannotBeStartedIsRefusedWithTheFileAndTheReason,
                            MissingKorvaneIsReportedAndEndsTheSaverWithOne);

}  // namespace norvello
