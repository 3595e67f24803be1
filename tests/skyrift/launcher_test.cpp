// The launcher: what each command does, and the order of the pause, the start and the polls.
#include "skyrift/launcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvello {
namespace {

using Log = std::vector<std::string>;

// Where the system keeps Skyrift, and so where Korvane must be.
#ifdef _WIN32
constexpr char kOwnFile[] = "C:\\Saver\\Skyrift.scr";
const std::string kStart = "start C:\\Saver\\Skyrift\\Korvane.exe in C:\\Saver\\Skyrift";
#else
constexpr char kOwnFile[] = "/opt/saver/bin/skyrift";
const std::string kStart = "start /opt/saver/bin/Skyrift/Korvane in /opt/saver/bin/Skyrift";
#endif

// Korvane as the launcher sees it: still running for the given number of questions, then ended.
class ScriptedProcess final : public StartedProcess {
 public:
  ScriptedProcess(Log& log, int running_answers) : log_(log), running_answers_(running_answers) {}
  bool HasEnded() override {
    log_.push_back("ended?");
    return running_answers_-- <= 0;
  }

 private:
  Log& log_;
  int running_answers_;
};

class RecordingStarter final : public ProcessStarter {
 public:
  RecordingStarter(Log& log, bool startable, int running_answers)
      : log_(log), startable_(startable), running_answers_(running_answers) {}
  std::unique_ptr<StartedProcess> Start(const std::filesystem::path& program,
                                        const std::filesystem::path& working_folder) override {
    log_.push_back("start " + program.string() + " in " + working_folder.string());
    if (!startable_) return nullptr;
    return std::make_unique<ScriptedProcess>(log_, running_answers_);
  }

 private:
  Log& log_;
  bool startable_;
  int running_answers_;
};

// Runs the launcher on the arguments with every service recorded.
Log RunLauncher(const std::vector<std::string>& arguments, bool startable = true, int running_answers = 0,
                std::filesystem::path own_file = kOwnFile) {
  Log log;
  RecordingStarter starter(log, startable, running_answers);
  LauncherServices services;
  services.own_file = std::move(own_file);
  services.starter = &starter;
  services.sleep = [&log](std::chrono::milliseconds pause) {
    log.push_back("sleep " + std::to_string(pause.count()));
  };
  services.handle_pending_events = [&log] { log.push_back("events"); };
  services.show_options = [&log] { log.push_back("options"); };
  Launcher launcher(std::move(services));
  launcher.Run(arguments);
  return log;
}

const Log kStarts = {"sleep 1000", kStart, "ended?"};
const Log kShowsOptions = {"options"};
const Log kDoesNothing = {};

TEST(Launcher, EachCommandDoesItsOwnWork) {
  EXPECT_EQ(RunLauncher({}), kStarts);
  EXPECT_EQ(RunLauncher({"/S"}), kStarts);
  EXPECT_EQ(RunLauncher({"/C:1234"}), kShowsOptions);
  EXPECT_EQ(RunLauncher({"/p", "1234"}), kDoesNothing);
}

TEST(Launcher, PausesThenStartsKorvaneAndPollsWithEventsUntilItEnds) {
  EXPECT_EQ(RunLauncher({"/s"}, true, 2), (Log{"sleep 1000", kStart, "ended?", "sleep 100", "events",
                                               "ended?", "sleep 100", "events", "ended?"}));
}

TEST(Launcher, KorvaneThatCannotStartEndsSilentlyAfterThePause) {
  EXPECT_EQ(RunLauncher({"/s"}, false), (Log{"sleep 1000", kStart}));
  // Without its own file Skyrift cannot find Korvane either.
  EXPECT_EQ(RunLauncher({}, true, 0, {}), (Log{"sleep 1000"}));
}

TEST(Launcher, AnErrorOfTheDialogReachesTheCaller) {
  Log log;
  RecordingStarter starter(log, true, 0);
  LauncherServices services;
  services.starter = &starter;
  services.show_options = [] { throw std::runtime_error("Unable to write /x/Skyrift.ini"); };
  Launcher launcher(std::move(services));
  EXPECT_THROW(launcher.Run({"/c:"}), std::runtime_error);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace norvello
