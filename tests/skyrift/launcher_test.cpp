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
// This must match, character for character, what RecordingStarter::Start logs: the program, each
// argument after a space, then the working folder. Both paths derive from kOwnFile: a Skyrift
// folder beside it, with Korvane inside.
const std::string kStart = "start C:\\Saver\\Skyrift\\Korvane.exe /s in C:\\Saver\\Skyrift";
const std::string kRefusal = "cannot start C:\\Saver\\Skyrift\\Korvane.exe: no such file";
#else
constexpr char kOwnFile[] = "/opt/saver/bin/skyrift";
const std::string kStart = "start /opt/saver/bin/Skyrift/Korvane /s in /opt/saver/bin/Skyrift";
const std::string kRefusal = "cannot start /opt/saver/bin/Skyrift/Korvane: no such file";
#endif

// Korvane as the launcher sees it: still running for the given number of questions, then ended with
// its exit code.
class ScriptedProcess final : public StartedProcess {
 public:
  ScriptedProcess(Log& log, int running_answers, int exit_code)
      : log_(log), running_answers_(running_answers), exit_code_(exit_code) {}
  // Each question is logged, and the counter is compared before it drops. Built with 2, it answers
  // false, false, true, which leaves three "ended?" entries; later questions stay true because the
  // count only falls further.
  bool HasEnded() override {
    log_.push_back("ended?");
    return running_answers_-- <= 0;
  }
  int ExitCode() const override { return exit_code_; }

 private:
  // Refers to the log of the test run, shared with the starter and the services, so that entries
  // from all of them stand in the order they happened. The log must outlive this object.
  Log& log_;
  int running_answers_;
  int exit_code_;
};

class RecordingStarter final : public ProcessStarter {
 public:
  RecordingStarter(Log& log, bool startable, int running_answers, int exit_code = 0)
      : log_(log), startable_(startable), running_answers_(running_answers), exit_code_(exit_code) {}
  std::unique_ptr<StartedProcess> Start(const std::filesystem::path& program,
                                        const std::filesystem::path& working_folder,
                                        const std::vector<std::string>& arguments) override {
    std::string line = "start " + program.string();
    for (const std::string& argument : arguments) line += " " + argument;
    log_.push_back(line + " in " + working_folder.string());
    // The attempt is already logged when this throws, so a refused start still shows its "start"
    // line. The text has to equal kRefusal.
    if (!startable_) throw ProcessStartError("cannot start " + program.string() + ": no such file");
    return std::make_unique<ScriptedProcess>(log_, running_answers_, exit_code_);
  }

 private:
  Log& log_;
  bool startable_;
  int running_answers_;
  int exit_code_;
};

struct Outcome {
  Log log;
  // Starts at a value that none of the tests expect, so it cannot pass for a result of Run.
  int exit_code = -1;
};

// Runs the launcher on the arguments with every service recorded.
Outcome RunLauncherFor(const std::vector<std::string>& arguments, bool startable = true,
                       int running_answers = 0, std::filesystem::path own_file = kOwnFile,
                       int korvane_exit_code = 0) {
  Outcome outcome;
  // Every service below captures this one log. Separate logs would lose the order between pauses,
  // polls and starts, which is what the tests compare.
  Log& log = outcome.log;
  RecordingStarter starter(log, startable, running_answers, korvane_exit_code);
  LauncherServices services;
  services.own_file = std::move(own_file);
  // A plain pointer to a local: starter is declared before launcher and is therefore destroyed
  // after it.
  services.starter = &starter;
  services.sleep = [&log](std::chrono::milliseconds pause) {
    log.push_back("sleep " + std::to_string(pause.count()));
  };
  services.handle_pending_events = [&log] { log.push_back("events"); };
  services.show_options = [&log] { log.push_back("options"); };
  services.report_error = [&log](const std::string& message) { log.push_back("error: " + message); };
  Launcher launcher(std::move(services));
  outcome.exit_code = launcher.Run(arguments);
  return outcome;
}

Log RunLauncher(const std::vector<std::string>& arguments, bool startable = true, int running_answers = 0) {
  return RunLauncherFor(arguments, startable, running_answers).log;
}

// With no running answers the first question already reports the end, so no 100 ms sleep or event
// handling follows. It is built from kStart, which must stay defined above it in this file.
const Log kStarts = {"sleep 1000", kStart, "ended?"};
const Log kShowsOptions = {"options"};
const Log kDoesNothing = {};

TEST(Launcher, EachCommandDoesItsOwnWork) {
  EXPECT_EQ(RunLauncher({}), kStarts);
  EXPECT_EQ(RunLauncher({"/S"}), kStarts);
  EXPECT_EQ(RunLauncher({"/C:1234"}), kShowsOptions);
  // An empty log also rules out the one-second pause, not just the start.
  EXPECT_EQ(RunLauncher({"/p", "1234"}), kDoesNothing);
}

TEST(Launcher, PausesThenStartsKorvaneAndPollsWithEventsUntilItEnds) {
  // Two running answers give two rounds of sleep and events; the third question ends the loop at
  // once, with no sleep after it.
  EXPECT_EQ(RunLauncher({"/s"}, true, 2), (Log{"sleep 1000", kStart, "ended?", "sleep 100", "events",
                                               "ended?", "sleep 100", "events", "ended?"}));
}

TEST(Launcher, KorvaneThatCannotStartIsReportedAndEndsWithOne) {
  const Outcome refused = RunLauncherFor({"/s"}, false);
  // No "ended?" follows the start, since there is no process to ask.
  EXPECT_EQ(refused.log, (Log{"sleep 1000", kStart, "error: " + kRefusal}));
  EXPECT_EQ(refused.exit_code, 1);
  // Without its own file Skyrift cannot find Korvane either.
  const Outcome lost = RunLauncherFor({}, true, 0, {});
  // The empty path is noticed only after the pause, and the missing "start" line shows that the
  // starter was never called.
  EXPECT_EQ(lost.log,
            (Log{"sleep 1000", "error: cannot start Korvane: the folder of this program is unknown"}));
  EXPECT_EQ(lost.exit_code, 1);
}

TEST(Launcher, EndsWithKorvanesExitCode) {
  const struct {
    int korvane;
    int skyrift;
  } cases[] = {{0, 0}, {1, 1}, {143, 143}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.korvane);
    const Outcome outcome = RunLauncherFor({"/s"}, true, 1, kOwnFile, c.korvane);
    EXPECT_EQ(outcome.exit_code, c.skyrift);
    // The last entry is the final poll, so even a non-zero exit code such as 143 is passed on
    // without an error report.
    EXPECT_EQ(outcome.log.back(), "ended?");
  }
  // The other commands succeed when they return.
  EXPECT_EQ(RunLauncherFor({"/c:"}).exit_code, 0);
  EXPECT_EQ(RunLauncherFor({"/p", "1234"}).exit_code, 0);
}

TEST(Launcher, AnErrorOfTheDialogReachesTheCaller) {
  Log log;
  RecordingStarter starter(log, true, 0);
  LauncherServices services;
  services.starter = &starter;
  services.show_options = [] { throw std::runtime_error("Unable to write /x/Skyrift.ini"); };
  Launcher launcher(std::move(services));
  EXPECT_THROW(launcher.Run({"/c:"}), std::runtime_error);
  // Only the starter writes to this log, so an empty one means that no start was tried.
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace norvello
