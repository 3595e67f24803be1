// Korvane's command line, both modes, and window numbers.
#include "korvane/options.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "korvane/backend.h"
#include "show/saver.h"

namespace norvello {
namespace {

KorvaneOptions Parse(const std::vector<std::string>& args) {
  return ParseOptions(args);
}

TEST(WindowNumber, Table) {
  const struct {
    const char* text;
    std::optional<uint64_t> number;
  } cases[] = {
      {"0", 0},
      {"12345", 12345},
      {"0x3039", 12345},
      {"0X3039", 12345},
      {"0x00a0001f", 0xa0001f},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},  // beyond 64 bits
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"0x-5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"12abc", std::nullopt},
      {"abc", std::nullopt},
      {"/s", std::nullopt},
      {"$3039", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseWindowNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(CommandLine, NoArgumentsIsTheLaunchersCase) {
  const auto cl = Parse({});
  EXPECT_FALSE(cl.argument1);
  EXPECT_FALSE(cl.HackMode());
  EXPECT_FALSE(cl.seed || !cl.settings.empty());
}

TEST(CommandLine, ArgumentOneAndOptionsInAnyOrder) {
  const auto cl = Parse({"--seed", "2026", "/S", "--ships", "12", "--shield", "-3"});
  EXPECT_EQ(cl.argument1, "/S");
  EXPECT_EQ(cl.seed, 2026u);
  EXPECT_EQ(cl.Given(kShipsSetting), 12);
  EXPECT_EQ(cl.Given(kShieldSetting), -3);  // no range here, as for the stored settings
  EXPECT_EQ(Parse({"-77"}).argument1, "-77");             // a negative number is an argument, not an option
  EXPECT_EQ(Parse({"123", "/s", "x"}).argument1, "123");  // only argument 1 counts
}

TEST(CommandLine, HackModes) {
  EXPECT_TRUE(Parse({"--root"}).root);
  EXPECT_TRUE(Parse({"-root"}).root);
  EXPECT_EQ(Parse({"--window-id", "0x1a00003"}).window_id, 0x1a00003u);
  EXPECT_EQ(Parse({"-window-id", "27262979"}).window_id, 27262979u);
  EXPECT_TRUE(Parse({"--window-id", "5"}).HackMode());
}

TEST(CommandLine, MistakesAreOneLineUsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      // On the display.
      {"--frobnicate"},
      {"-x"},
      {"--ships"},
      {"--ships", "many"},
      {"--ships", "3000000000"},
      {"--seed", "-1"},
      {"--seed", ""},
      {"--window-id", "0"},
      {"--window-id", "w"},
      {"--trace", "t.jsonl"},  // a recorder's option
      {"--full-redraw=yes"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--scale", "-2"},
      {"--scale", "1.5"},
      {"--backend", "wl"},
      {"--backend", "wayland", "--root"},  // a hack draws into an X window
      {"-window-id", "7", "--backend=wayland"},
      // With --headless.
      {"--headless"},
      {"--headless", "--ticks", "5", "--bogus"},
      {"--headless", "--ticks", "5", "/s"},
      {"--headless", "--ticks", "5", "--root"},
      {"--headless", "--size", "0x10", "--ticks", "5"},
      {"--headless", "--size", "10x0", "--ticks", "5"},
      {"--headless", "--size", "16385x10", "--ticks", "5"},
      {"--headless", "--size", "10x16385", "--ticks", "5"},
      {"--headless", "--size", "10", "--ticks", "5"},
      {"--headless", "--size", "axb", "--ticks", "5"},
      {"--headless", "--size", "-10x10", "--ticks", "5"},
      {"--headless", "--ticks", "-1"},
      {"--headless", "--ticks", "five"},
      {"--headless", "--ticks", "5x"},
      {"--headless", "--ticks"},
      {"--headless", "--ticks="},
      {"--headless", "--size", "10x10"},
      {"--headless", "--ticks", "5", "--seed", "-3"},
      {"--headless", "--ticks", "5", "--seed", "99999999999999999999"},
      {"--headless", "--ticks", "5", "--shield", "2147483648"},
      {"--headless", "--ticks", "5", "--background"},
      {"--headless", "--ticks", "5", "--background="},
      {"--headless", "--ticks", "5", "--frame-out", "frame.gif"},
      // Only an extension: a hidden file's name, which has none.
      {"--headless", "--ticks", "5", "--frame-out", ".png"},
      {"--headless", "--ticks", "5", "--frame-out", "out/.BMP"},
      {"--headless", "--ticks", "5", "--frame-out", "frame.png/"},
      {"--headless", "--ticks", "5", "--scale", "0"},
      {"--headless", "--ticks", "5", "--backend", "x11"},
  };
  for (const auto& args : bad) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    try {
      Parse(args);
      ADD_FAILURE() << "accepted " << shown;
    } catch (const UsageError& e) {
      const std::string what = e.what();
      EXPECT_FALSE(what.empty()) << shown;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

// A whole number too large or too small for its option is out of range, and the message says the range.
TEST(CommandLine, NumbersOutOfRangeSaySo) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--ships", "4294967296"}, "--ships 4294967296 is out of range: it must be -2147483648 to 2147483647"},
      {{"--ships", "2147483648"}, "--ships 2147483648 is out of range: it must be -2147483648 to 2147483647"},
      {{"--shield=-2147483649"},
       "--shield -2147483649 is out of range: it must be -2147483648 to 2147483647"},
      {{"--seed", "18446744073709551616"},
       "--seed 18446744073709551616 is out of range: it must be 0 to 18446744073709551615"},
      {{"--headless", "--ticks", "9223372036854775808"},
       "--ticks 9223372036854775808 is out of range: it must be -9223372036854775808 to 9223372036854775807"},
      // Not a number at all stays that mistake.
      {{"--ships", "4294967296x"}, "--ships needs a whole number, not \"4294967296x\""},
      {{"--ships", "many"}, "--ships needs a whole number, not \"many\""},
  };
  for (const Case& c : cases) {
    try {
      Parse(c.args);
      ADD_FAILURE() << "accepted " << c.args.back();
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), c.says);
    }
  }
}

// Every option that the saver obeys reaches it, on every window system and in the recorder alike.
TEST(CommandLine, EveryOptionOfTheSaverReachesIt) {
  const KorvaneOptions display = Parse({"/s", "--seed", "77", "--scale", "3", "--report-first-frame",
                                        "--report-tick-rate", "--window-id", "0x2a"});
  const SaverOptions saver = SaverOptionsFrom(display);
  EXPECT_EQ(saver.argument1, "/s");
  EXPECT_TRUE(saver.hack_mode);
  EXPECT_EQ(saver.seed, 77u);
  EXPECT_TRUE(saver.report_first_frame);
  EXPECT_TRUE(saver.report_tick_rate);
  EXPECT_EQ(saver.scale, 3);
  // Nothing given, nothing set: the saver's own defaults.
  const SaverOptions none = SaverOptionsFrom(Parse({}));
  EXPECT_FALSE(none.argument1 || none.hack_mode || none.seed || none.report_first_frame ||
               none.report_tick_rate || none.scale);
  // The recorder's options.
  const SaverOptions recorded =
      SaverOptionsFrom(Parse({"--headless", "--ticks", "2", "--seed=9", "--scale=2"}));
  EXPECT_EQ(recorded.seed, 9u);
  EXPECT_EQ(recorded.scale, 2);
  EXPECT_FALSE(recorded.argument1 || recorded.hack_mode);
}

TEST(CommandLine, TheScaleGoesWithBothModes) {
  EXPECT_FALSE(Parse({}).scale);
  EXPECT_EQ(Parse({"--scale", "2"}).scale, 2);
  EXPECT_EQ(Parse({"/s", "--scale=16"}).scale, 16);
  EXPECT_EQ(Parse({"--headless", "--ticks", "1", "--scale", "1"}).scale, 1);
  EXPECT_EQ(Parse({"--headless", "--ticks", "1", "--scale=3"}).scale, 3);
}

TEST(CommandLine, HeadlessOptionsAreReadInBothSpellings) {
  const KorvaneOptions o =
      Parse({"--headless", "--size=640x480", "--ticks", "12", "--seed", "18446744073709551615", "--ships", "-1",
             "--shield=0", "--trace", "t.jsonl", "--frame-out", "f.BMP", "--frames-dir", "frames", "--full-redraw"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(o.ticks, 12);
  EXPECT_EQ(o.seed, 18446744073709551615u);
  EXPECT_EQ(o.Given(kShipsSetting), -1);
  EXPECT_EQ(o.Given(kShieldSetting), 0);
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.frame_out, "f.BMP");
  EXPECT_EQ(o.frames_dir, "frames");
  EXPECT_TRUE(o.full_redraw);
  const KorvaneOptions d = Parse({"--ticks", "3", "--headless"});
  EXPECT_EQ(d.width, 1024);
  EXPECT_EQ(d.height, 768);
  EXPECT_FALSE(d.seed || !d.settings.empty() || !d.background.empty());
}

TEST(CommandLine, HelpAndVersionNeedNothingElse) {
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"--headless", "--help"}).help);  // no --ticks needed to ask
  EXPECT_TRUE(Parse({"--version"}).version);
  // The usage names every option of the table, the recorder's among them.
  const std::string usage = Usage();
  for (const char* name :
       {"/s", "WINDOW", "--seed", "--ships", "--shield", "--full-redraw", "--scale", "--headless", "--size",
        "--ticks", "--background", "--trace", "--frame-out", "--frames-dir", "--help", "--version"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
    // The hack's options and the locker's precedence are said only where X11 and Wayland run.
#ifdef _WIN32
  for (const char* name : {"--root", "--window-id", "locker", "--backend"})
    EXPECT_EQ(usage.find(name), std::string::npos) << name;
#else
  for (const char* name : {"--root", "--window-id", "locker", "--backend"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
#endif
}

// Every stored setting has its option, listed with its help, whose number lands in its own field alone;
// the others keep the daemon's defaults in hack mode.
TEST(CommandLine, EachStoredSettingIsItsOwnOption) {
  const std::string usage = Usage();
  for (const ShowSetting* setting : kStoredSettings) {
    SCOPED_TRACE(setting->option);
    EXPECT_NE(usage.find(std::string("\n  ") + setting->option + " " + setting->value_name + " "),
              std::string::npos);
    EXPECT_NE(usage.find(setting->help), std::string::npos);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--root", setting->option, "-7"},
                                                 {"--root", std::string(setting->option) + "=-7"}}) {
      const KorvaneOptions options = Parse(args);
      EXPECT_EQ(options.settings.size(), 1u);
      ShowValues expected = kHackDefaults;
      expected.*setting->field = -7;
      EXPECT_EQ(ChooseShowValues(options, [] { return ShowValues{}; }), expected);
    }
    EXPECT_THROW(Parse({setting->option, "many"}), UsageError);
    EXPECT_THROW(Parse({setting->option}), UsageError);
  }
}

// The window system: Wayland where WAYLAND_DISPLAY names a compositor, X11 behind it when that one cannot
// show; --backend forces one without a fallback; a hack draws into the daemon's X window.
TEST(CommandLine, TheWindowSystemIsChosenInOnePlace) {
  struct Case {
    std::vector<std::string> args;
    bool wayland_named;
    DisplayBackend first;
    bool x11_if_unavailable;
  };
  const Case cases[] = {
      {{"/s"}, true, DisplayBackend::kWayland, true},
      {{"/s"}, false, DisplayBackend::kX11, false},
      {{"/s", "--backend", "x11"}, true, DisplayBackend::kX11, false},
      {{"/s", "--backend=wayland"}, false, DisplayBackend::kWayland, false},
      {{"/s", "--backend", "wayland"}, true, DisplayBackend::kWayland, false},
      {{"--root"}, true, DisplayBackend::kX11, false},
      {{"--window-id", "0x2a", "--backend", "x11"}, true, DisplayBackend::kX11, false},
  };
  for (const Case& c : cases) {
    const BackendChoice choice = ChooseBackend(Parse(c.args), c.wayland_named);
    EXPECT_EQ(choice.first, c.first) << c.args.back() << " wayland_named=" << c.wayland_named;
    EXPECT_EQ(choice.x11_if_unavailable, c.x11_if_unavailable) << c.args.back();
  }
}

// Which settings a show takes: the command line's, the daemon's defaults in hack mode (where the stored
// settings are never read), or the stored ones.
TEST(ShowSettingsSource, Table) {
  const ShowValues stored{17, 9};
  const struct {
    std::vector<std::string> args;
    ShowValues expected;
    bool reads_store;
  } cases[] = {
      {{}, {17, 9}, true},
      {{"/s"}, {17, 9}, true},
      {{"--ships", "12"}, {12, 9}, true},
      {{"--shield", "3"}, {17, 3}, true},
      {{"--ships", "12", "--shield", "3"}, {12, 3}, true},
      {{"--root"}, {4, 4}, false},  // the daemon left out both options: its sliders sit at 4
      {{"-root"}, {4, 4}, false},
      {{"--window-id", "0x1a00003"}, {4, 4}, false},
      {{"--root", "--ships", "12"}, {12, 4}, false},
      {{"--root", "--shield", "20"}, {4, 20}, false},
      {{"-window-id", "77", "--ships", "2", "--shield", "1"}, {2, 1}, false},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + ' ';
    SCOPED_TRACE(line);
    int reads = 0;
    const ShowValues chosen = ChooseShowValues(Parse(c.args), [&] {
      ++reads;
      return stored;
    });
    EXPECT_EQ(chosen.ships, c.expected.ships);
    EXPECT_EQ(chosen.shield, c.expected.shield);
    EXPECT_EQ(reads, c.reads_store ? 1 : 0);
  }
}

// A store that cannot be read (no application-data folder) does not stop a hack: it is never asked.
TEST(ShowSettingsSource, HackModeNeverTouchesTheStore) {
  const auto refuse = []() -> ShowValues { throw std::runtime_error("Failed to find folder path"); };
  EXPECT_EQ(ChooseShowValues(Parse({"--root"}), refuse), kHackDefaults);
  EXPECT_THROW(ChooseShowValues(Parse({}), refuse), std::runtime_error);
}

}  // namespace
}  // namespace norvello
