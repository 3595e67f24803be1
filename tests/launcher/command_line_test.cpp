// The screen-saver command line: which argument starts Korvane, which shows the dialog, which does nothing,
// and the order of the pause, the start and the polls.
#include "launcher/command_line.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "launcher/starter_main_form.h"

namespace norvello {
namespace {

using Log = std::vector<std::string>;

// Korvane as the main form sees it: still running for the given number of questions, then ended.
class ScriptedProcess final : public StartedProcess {
 public:
  // The log is held by reference, so it must outlive the process. The starter, the processes and
  // the recorded services share one log, which is how the order between them can be compared.
  ScriptedProcess(Log& log, int running_answers) : log_(log), running_answers_(running_answers) {}
  bool HasEnded() override {
    log_.push_back("ended?");
    // Counts down after comparing: with 2 the answers are false (2), false (1), then true (0).
    // With 0 the first question already gets true, and once ended it stays ended.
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
    // Logged before the startable check, so an attempt that fails leaves a line too.
    log_.push_back("start " + program.string() + " in " + working_folder.string());
    if (!startable_) return nullptr;
    // A new process gets the full number of running answers, whatever an earlier one has used up.
    return std::make_unique<ScriptedProcess>(log_, running_answers_);
  }

 private:
  Log& log_;
  bool startable_;
  int running_answers_;
};

// Runs the main form on the arguments with every service recorded.
Log RunMainForm(const std::vector<std::string>& arguments, bool startable = true, int running_answers = 0,
                std::filesystem::path own_file = "/opt/saver/bin/skyrift") {
  // Declared before the starter, the services and the form, so it is destroyed after them; they
  // all refer to it.
  Log log;
  RecordingStarter starter(log, startable, running_answers);
  StarterServices services;
  services.own_file = std::move(own_file);
  services.starter = &starter;
  // Records the pause instead of waiting, so the tests take no real time; a one-second pause
  // becomes "sleep 1000".
  services.sleep = [&log](std::chrono::milliseconds pause) {
    log.push_back("sleep " + std::to_string(pause.count()));
  };
  services.handle_pending_events = [&log] { log.push_back("events"); };
  services.show_options = [&log] { log.push_back("options"); };
  TfmMain fmMain(std::move(services));
  fmMain.WMStartSaver(arguments);
  return log;
}

// With no running answers the first question ends the polling, so no "sleep 100" or "events"
// follows. The program is looked for in the folder Skyrift beside the own file:
// /opt/saver/bin/skyrift leads to /opt/saver/bin/Skyrift/Korvane.
const Log kStarts = {"sleep 1000", "start /opt/saver/bin/Skyrift/Korvane in /opt/saver/bin/Skyrift",
                     "ended?"};
const Log kShowsOptions = {"options"};
const Log kDoesNothing = {};

TEST(SaverCommandLine, EachArgumentDoesWhatTheScreenSaverProtocolAsks) {
  struct Case {
    std::vector<std::string> arguments;
    const Log& does;
  };
  // "/s" has to match as a whole, so "/s1" and "/s " do nothing, while for the dialog the first
  // three characters "/c:" decide and the rest is free. Only the first argument is looked at.
  const Case cases[] = {
      {{}, kStarts},
      {{"/s"}, kStarts},
      {{"/S"}, kStarts},
      {{"/s", "/c:1234"}, kStarts},  // further arguments are ignored
      {{"/c:"}, kShowsOptions},
      {{"/C:"}, kShowsOptions},
      {{"/c:1234"}, kShowsOptions},
      {{"/C:0x2A"}, kShowsOptions},
      {{"/c: anything at all"}, kShowsOptions},
      {{"/c:", "/s"}, kShowsOptions},
      {{"/c"}, kDoesNothing},
      {{"/C"}, kDoesNothing},
      {{"/c;"}, kDoesNothing},
      {{"/s1"}, kDoesNothing},
      {{"/s "}, kDoesNothing},
      {{" /s"}, kDoesNothing},
      {{"/p", "1234"}, kDoesNothing},
      {{"/p 1234"}, kDoesNothing},
      {{"/a"}, kDoesNothing},
      {{"s"}, kDoesNothing},
      {{"/"}, kDoesNothing},
      {{"-s"}, kDoesNothing},
      {{"c:"}, kDoesNothing},
      {{"x/c:"}, kDoesNothing},
      {{""}, kDoesNothing},  // an empty argument is an argument, not none
      {{"", "/s"}, kDoesNothing},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets make an empty argument visible as "[]" and show the spaces in "/s " and " /s"
    // when a case fails.
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE("arguments " + shown);
    EXPECT_EQ(RunMainForm(c.arguments), c.does);
  }
}

TEST(SaverCommandLine, PausesThenStartsKorvaneAndPollsWithEventsUntilItEnds) {
  // Two running answers give three questions. Each "still running" is followed by a 100 ms sleep
  // and then the pending events; after the last question nothing more happens.
  EXPECT_EQ(RunMainForm({"/s"}, true, 2),
            (Log{"sleep 1000", "start /opt/saver/bin/Skyrift/Korvane in /opt/saver/bin/Skyrift", "ended?",
                 "sleep 100", "events", "ended?", "sleep 100", "events", "ended?"}));
}

TEST(SaverCommandLine, KorvaneThatCannotStartEndsSilentlyAfterThePause) {
  // The failed attempt is logged but no "ended?" follows, because there is no process to ask.
  EXPECT_EQ(RunMainForm({"/s"}, false),
            (Log{"sleep 1000", "start /opt/saver/bin/Skyrift/Korvane in /opt/saver/bin/Skyrift"}));
  // Without its own file Skyrift cannot find Korvane either.
  EXPECT_EQ(RunMainForm({}, true, 0, {}), (Log{"sleep 1000"}));
}

TEST(SaverCommandLine, AnErrorOfTheDialogReachesTheCaller) {
  Log log;
  RecordingStarter starter(log, true, 0);
  StarterServices services;
  // The own file, the sleep and the event handler stay unset, since the dialog's path has no use
  // for them.
  services.starter = &starter;
  services.show_options = [] { throw std::runtime_error("Unable to write /x/Skyrift.ini"); };
  TfmMain fmMain(std::move(services));
  EXPECT_THROW(fmMain.WMStartSaver({"/c:"}), std::runtime_error);
  // The starter is the only one writing to this log, so an empty log means that no start was
  // tried.
  EXPECT_TRUE(log.empty());
}

// The comparison follows the character set of the thread's locale.
class InLocale {
 public:
  // Only the character type category is taken from the named locale.
  explicit InLocale(const char* name) : locale_(newlocale(LC_CTYPE_MASK, name, nullptr)) {
    // Must come before the switch: uselocale with a null locale changes nothing, and the test
    // would go on in whatever locale the thread had.
    if (locale_ == nullptr) throw std::runtime_error(std::string("no locale ") + name);
    previous_ = uselocale(locale_);
  }
  ~InLocale() {
    // The previous locale goes back first, because a locale must not be freed while the thread
    // still uses it.
    uselocale(previous_);
    freelocale(locale_);
  }

 private:
  locale_t locale_;
  locale_t previous_;
};

TEST(SaverCommandLine, ComparesCharactersOfTheUsersLocaleIgnoringCase) {
  InLocale utf8("C.UTF-8");
  // É is C3 89 and é is C3 A9, so folding single bytes as ASCII would not make these equal.
  EXPECT_TRUE(SameTextIgnoringCase("\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"));  // ÉTÉ, été
  EXPECT_FALSE(SameTextIgnoringCase("\xC3\x89t\xC3\xA9", "\xC3\xA9t"));         // full lengths
  EXPECT_FALSE(SameTextIgnoringCase("/s", "/s\xC3\xA9"));
  // The first three characters, not bytes.
  EXPECT_EQ(FirstCharacters("\xC3\xA9\xC3\xA8x!", 3), "\xC3\xA9\xC3\xA8x");
  // A text shorter than the count comes back whole.
  EXPECT_EQ(FirstCharacters("/c", 3), "/c");
  EXPECT_EQ(ReadSaverCommand({"/C:\xC3\x89t\xC3\xA9"}), SaverCommand::kShowOptions);
  // The first three characters are "é/c", so a "/c:" further on does not count.
  EXPECT_EQ(ReadSaverCommand({"\xC3\xA9/c:"}), SaverCommand::kNothing);
  EXPECT_EQ(ReadSaverCommand({"/\xC3\xA9:"}), SaverCommand::kNothing);
  // A byte that is no character stands for itself and for nothing else.
  EXPECT_EQ(FirstCharacters("\xFF/c:", 3), "\xFF/c");
  // The stray byte takes the place of one character, which leaves "\xFF/c" to compare with "/c:".
  EXPECT_EQ(ReadSaverCommand({"\xFF/c:"}), SaverCommand::kNothing);
  EXPECT_TRUE(SameTextIgnoringCase("a\xFF", "A\xFF"));
  EXPECT_FALSE(SameTextIgnoringCase("\xFF", "\xFE"));
  // C3 alone is the unfinished start of é and must not equal the complete character.
  EXPECT_FALSE(SameTextIgnoringCase("\xC3", "\xC3\xA9"));
}

TEST(SaverCommandLine, InTheCLocaleOnlyAsciiLettersFold) {
  InLocale c("C");
  EXPECT_TRUE(SameTextIgnoringCase("/S", "/s"));
  EXPECT_TRUE(SameTextIgnoringCase("\xC3\x89", "\xC3\x89"));
  // The two differ only in the second byte, 89 against A9, and neither is an ASCII letter.
  EXPECT_FALSE(SameTextIgnoringCase("\xC3\x89", "\xC3\xA9"));
  EXPECT_EQ(ReadSaverCommand({"/C:"}), SaverCommand::kShowOptions);
}

}  // namespace
}  // namespace norvello
