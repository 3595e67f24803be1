// The saver's window logic, driven by the in-memory backend.
#include "show/saver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "show/show.h"
#include "platform/headless/headless_window.h"

namespace norvello {
namespace {

using Kind = WindowEvent::Kind;

constexpr Color kTickRed = 0x0000FF;
constexpr Color kCraterGreen = 0x00FF00;

// A show that logs what the window asks of it, draws one known pixel per tick, and stamps a "crater"
// into its background that the visible image does not show.
class FakeShow : public ShowPort {
 public:
  struct Record {
    std::vector<std::string>* log = nullptr;
    std::vector<Image> snapshots;
    std::vector<uint64_t> seeds;
    std::vector<int32_t> scales;
    int ticks = 0;
    // Per tick: nothing, or the error the tick raises.
    std::deque<std::function<void()>> failures;
    // Start runs out of memory after this many successful starts; never when negative.
    int start_fails_after = -1;
  };

  explicit FakeShow(Record& record) : r_(record) {}

  void Start(Image snapshot, uint64_t seed, int32_t scale) override {
    if (r_.log) r_.log->push_back("Start");
    if (r_.start_fails_after >= 0 && static_cast<int>(r_.seeds.size()) >= r_.start_fails_after)
      throw std::bad_alloc();
    r_.snapshots.push_back(snapshot);
    r_.seeds.push_back(seed);
    r_.scales.push_back(scale);
    if (visible_.IsExternal())
      visible_.CopyPixelsFrom(snapshot);
    else
      visible_ = snapshot;
    background_ = std::move(snapshot);
  }
  void Tick() override {
    ++r_.ticks;
    changed_.clear();
    if (!r_.failures.empty()) {
      auto fail = std::move(r_.failures.front());
      r_.failures.pop_front();
      if (fail) fail();
    }
    // Tick n paints pixel (n, 0), so each frame differs from the last in one known place.
    const int32_t x = (r_.ticks - 1) % std::max(visible_.Width(), 1);
    visible_.SetPixel(x, 0, kTickRed);
    background_.SetPixel(x, 2, kCraterGreen);
    changed_.push_back({x, 0, x + 1, 1});
  }
  Image& Visible() override { return visible_; }
  const Image& Background() const override { return background_; }
  const std::vector<Rect>& Changed() const override { return changed_; }

 private:
  Record& r_;
  Image visible_;
  Image background_;
  std::vector<Rect> changed_;
};

constexpr uint64_t kClockSeed = 777;

struct Rig {
  explicit Rig(SaverOptions options = {}, int32_t w = 16, int32_t h = 8)
      : window(MakeScreen(w, h)),
        saver(
            std::move(options),
            [this] {
              ++shows_made;
              return std::make_unique<FakeShow>(record);
            },
            [] { return kClockSeed; }, errors) {
    record.log = &window.log();
  }

  static Image MakeScreen(int32_t w, int32_t h) {
    Image screen(w, h, 0x336699);
    screen.SetPixel(1, 1, kWhite);
    return screen;
  }

  size_t Run(const std::vector<HeadlessStep>& script) { return RunScript(window, saver, script); }

  FakeShow::Record record;
  int shows_made = 0;
  std::ostringstream errors;
  HeadlessWindow window;
  Saver saver;
};

SaverOptions WithArgument(const std::string& arg) {
  SaverOptions o;
  o.argument1 = arg;
  return o;
}

TEST(SaverShow, WorldFirstThenSnapshotStartCursorTimerInThatOrder) {
  Rig rig;
  EXPECT_EQ(rig.shows_made, 1);  // the world's start-up, before any window
  EXPECT_TRUE(rig.window.log().empty());
  rig.Run({});
  const std::vector<std::string> expected = {"Snapshot",   "BindVisible",    "Start",
                                             "HideCursor", "EnableTimer(1)", "EnableTimer(0)"};
  EXPECT_EQ(rig.window.log(), expected);
  ASSERT_EQ(rig.record.snapshots.size(), 1u);
  EXPECT_EQ(rig.record.snapshots[0], Rig::MakeScreen(16, 8));  // what the screen showed, white included
  EXPECT_EQ(rig.record.seeds[0], kClockSeed);
  EXPECT_TRUE(rig.window.cursor_hidden());
}

TEST(SaverShow, SeedOptionReplacesTheClock) {
  SaverOptions o;
  o.seed = 42;
  Rig rig(o);
  rig.Run({});
  EXPECT_EQ(rig.record.seeds, std::vector<uint64_t>{42});
}

// The show's scale comes from the window's screen, unless the command line gives one; a window too
// small for a world of 640 x 480 at that density (a settings program's preview) shows scale 1.
TEST(SaverShow, TheScaleOfTheShowTable) {
  const struct {
    const char* name;
    int32_t density;
    bool hack_mode;
    std::optional<int32_t> forced;
    int32_t width, height;
    int32_t scale;
  } cases[] = {
      {"ordinary screen", 1, false, std::nullopt, 1280, 960, 1},
      {"dense screen", 2, false, std::nullopt, 1280, 960, 2},
      {"dense screen, a daemon's full-screen window", 2, true, std::nullopt, 1280, 960, 2},
      {"dense screen, the settings program's preview", 2, true, std::nullopt, 400, 300, 1},
      {"forced down", 2, false, 1, 1280, 960, 1},
      {"forced up", 1, false, 3, 1280, 960, 3},
      {"forced in the preview", 2, true, 2, 400, 300, 2},
  };
  for (const auto& c : cases) {
    SaverOptions o;
    o.hack_mode = c.hack_mode;
    o.scale = c.forced;
    Rig rig(o, c.width, c.height);
    rig.window.SetDensityScale(c.density);
    rig.Run({HeadlessStep::Timer()});
    EXPECT_EQ(rig.record.scales, std::vector<int32_t>{c.scale}) << c.name;
  }
}

TEST(SaverShow, AHackWindowGrownFromAPreviewTakesTheScreensScale) {
  SaverOptions o;
  o.hack_mode = true;
  Rig rig(o, 400, 300);
  rig.window.SetDensityScale(2);
  rig.Run(
      {HeadlessStep::Timer(), HeadlessStep::Event(WindowEvent::Resize(1280, 960)), HeadlessStep::Timer()});
  EXPECT_EQ(rig.record.scales, (std::vector<int32_t>{1, 2}));
}

// Pointer positions are the screen's, whatever the scale: a move by one screen pixel ends the show.
TEST(SaverShow, AtAScaleTheMouseRuleSeesScreenPixels) {
  Rig rig({}, 1280, 960);
  rig.window.SetDensityScale(2);
  EXPECT_EQ(rig.Run({HeadlessStep::Timer(), HeadlessStep::Motion(101, 50), HeadlessStep::Motion(100, 50)}),
            3u);
  EXPECT_TRUE(rig.window.closing());
  EXPECT_EQ(rig.record.scales, std::vector<int32_t>{2});
}

TEST(SaverShow, VisibleLayerLivesInTheWindowsMemory) {
  Rig rig;
  rig.Run({HeadlessStep::Timer()});
  EXPECT_EQ(rig.saver.show().Visible().Row(0), rig.window.memory());
}

TEST(SaverTimer, OneTickPerTimerEventAndOnlyChangedRegionsPresented) {
  Rig rig;
  rig.Run({HeadlessStep::Timer(), HeadlessStep::Timer(), HeadlessStep::Timer()});
  EXPECT_EQ(rig.record.ticks, 3);
  ASSERT_EQ(rig.window.frames().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.window.frames()[i].regions, (std::vector<Rect>{{i, 0, i + 1, 1}}));
  }
  Image expected = Rig::MakeScreen(16, 8);
  for (int x = 0; x < 3; ++x) expected.SetPixel(x, 0, kTickRed);
  EXPECT_EQ(rig.window.screen(), expected);
}

TEST(SaverTimer, TheTickRateIsReportedAtTheEndOnlyWhenAsked) {
  for (const bool asked : {false, true}) {
    SaverOptions o;
    o.report_tick_rate = asked;
    Rig rig(o);
    rig.Run({HeadlessStep::Timer(), HeadlessStep::Timer(), HeadlessStep::Timer()});
    const std::string said = rig.errors.str();
    if (!asked) {
      EXPECT_EQ(said, "");
      continue;
    }
    EXPECT_EQ(said.rfind("Korvane: 3 ticks in ", 0), 0u) << said;
    EXPECT_NE(said.find(" per second\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

// A recording (Korvane --headless) may run for millions of ticks: its window keeps nothing per tick.
TEST(SaverTimer, AWindowWithoutHistoryKeepsNoCallOrFrameHoweverLongTheShow) {
  HeadlessWindow window(Rig::MakeScreen(16, 8), /*keep_history=*/false);
  FakeShow::Record record;
  std::ostringstream errors;
  Saver saver({}, [&record] { return std::make_unique<FakeShow>(record); }, [] { return kClockSeed; }, errors);
  RunTimer(window, saver, 1000);
  EXPECT_EQ(record.ticks, 1000);
  EXPECT_TRUE(window.log().empty());
  EXPECT_TRUE(window.frames().empty());
  for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(window.screen().GetPixel(x, 0), kTickRed) << x;  // still shown
}

TEST(SaverTimer, AnErrorInATickIsReportedAndTheShowGoesOn) {
  Rig rig;
  rig.record.failures = {nullptr, [] { throw std::runtime_error("list append failed"); }, nullptr};
  const size_t taken = rig.Run({HeadlessStep::Timer(), HeadlessStep::Timer(), HeadlessStep::Timer()});
  EXPECT_EQ(taken, 3u);
  EXPECT_EQ(rig.record.ticks, 3);
  EXPECT_EQ(rig.errors.str(), "Korvane: list append failed\n");
  // The failed tick presents nothing; the ones around it do.
  EXPECT_EQ(rig.window.frames().size(), 2u);
  EXPECT_EQ(rig.saver.ExitCode(), 0);
}

// The set-up tick cannot be repeated: whatever it raises ends the program with its message, once.
TEST(SaverTimer, AnyErrorOfTheSetUpTickEndsTheProgramWithItsMessage) {
  const struct {
    std::function<void()> fail;
    const char* message;
  } cases[] = {
      {[] { throw FrameFileError("Cannot load KADR3.BMP"); }, "Cannot load KADR3.BMP"},
      {[] { throw std::bad_alloc(); }, "not enough memory for the show's ships and pictures"},
      {[] { throw std::runtime_error("list append failed"); }, "list append failed"},
  };
  for (const auto& c : cases) {
    Rig rig(WithArgument("4242"));
    rig.window.AddWindow(4242);
    rig.record.failures = {c.fail};
    const size_t taken = rig.Run({HeadlessStep::Timer(), HeadlessStep::Timer(), HeadlessStep::Timer()});
    EXPECT_EQ(taken, 1u) << c.message;
    EXPECT_EQ(rig.record.ticks, 1) << c.message;
    EXPECT_EQ(rig.saver.ExitCode(), 1) << c.message;
    EXPECT_EQ(rig.saver.ExitMessage(), c.message);
    EXPECT_TRUE(rig.window.frames().empty()) << c.message;
    EXPECT_FALSE(rig.window.timer_enabled()) << c.message;
    EXPECT_TRUE(rig.errors.str().empty())
        << c.message;  // reported once, by the program, after the screen is back
    EXPECT_EQ(rig.window.close_requests(), std::vector<uint64_t>{4242}) << c.message;
  }
}

// A window that refuses a frame is gone (a hack's window may vanish without a destroy event): the show
// ends as for the window's destruction, normally.
TEST(SaverTimer, AWindowThatRefusesAFrameEndsTheShowNormally) {
  const struct {
    const char* name;
    bool hack_mode;
    std::vector<HeadlessStep> script;
    int ticks;
  } cases[] = {
      {"own window, a tick's frame", false, {HeadlessStep::Timer(), HeadlessStep::Timer()}, 1},
      {"hack, a tick's frame", true, {HeadlessStep::Timer(), HeadlessStep::Timer()}, 1},
      {"hack, the first frame after a new size",
       true,
       {HeadlessStep::Event(WindowEvent::Resize(24, 12)), HeadlessStep::Timer()},
       0},
  };
  for (const auto& c : cases) {
    SaverOptions o;
    o.hack_mode = c.hack_mode;
    Rig rig(o);
    rig.window.Vanish();
    EXPECT_EQ(rig.Run(c.script), 1u) << c.name;
    EXPECT_TRUE(rig.window.closing()) << c.name;
    EXPECT_FALSE(rig.window.timer_enabled()) << c.name;
    EXPECT_EQ(rig.record.ticks, c.ticks) << c.name;
    EXPECT_EQ(rig.saver.ExitCode(), 0) << c.name;
    EXPECT_TRUE(rig.errors.str().empty()) << c.name;
  }
}

// Mouse movement: the first event records X only; another X closes; with X equal the first such event
// records Y and a later change of Y closes; repeats at the recorded spot never close.
struct MouseCase {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> moves;
  int closes_at;  // index of the closing event, -1 for none
  int32_t start_x;
  int32_t start_y;
};

void PrintTo(const MouseCase& c, std::ostream* os) {
  *os << c.name;
}

class SaverMouse : public ::testing::TestWithParam<MouseCase> {};

TEST_P(SaverMouse, FollowsTheRule) {
  const MouseCase& c = GetParam();
  Rig rig;
  std::vector<HeadlessStep> script;
  for (auto [x, y] : c.moves) script.push_back(HeadlessStep::Motion(x, y));
  const size_t taken = rig.Run(script);
  if (c.closes_at < 0) {
    EXPECT_FALSE(rig.window.closing());
  } else {
    EXPECT_TRUE(rig.window.closing());
    EXPECT_EQ(taken, static_cast<size_t>(c.closes_at + 1));
  }
  EXPECT_EQ(rig.saver.MouseStartX(), c.start_x);
  EXPECT_EQ(rig.saver.MouseStartY(), c.start_y);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaverMouse,
    ::testing::Values(
        MouseCase{"NoMovement", {}, -1, -1, -1},
        MouseCase{"FirstEventRecordsXOnly", {{100, 50}}, -1, 100, -1},
        MouseCase{"OtherXClosesAtOnceEvenWithTheSameY", {{100, 50}, {101, 50}}, 1, 100, -1},
        MouseCase{"SameXRecordsYThenAChangedYCloses", {{100, 50}, {100, 60}, {100, 61}}, 2, 100, 60},
        MouseCase{"SecondEventRecordsYEvenWhenItDiffersFromTheFirst", {{7, 0}, {7, 300}}, -1, 7, 300},
        MouseCase{"RepeatsAtTheRecordedSpotNeverClose",
                  {{100, 50}, {100, 50}, {100, 50}, {100, 50}, {100, 50}},
                  -1,
                  100,
                  50},
        MouseCase{"OtherXAfterYWasRecordedCloses", {{5, 5}, {5, 5}, {5, 5}, {6, 5}}, 3, 5, 5},
        MouseCase{"ZeroIsAPositionLikeAnyOther", {{0, 0}, {0, 0}, {0, 1}}, 2, 0, 0},
        // -1 means "nothing recorded": an event at x = -1 (a pointer left of a hack's window) is not kept.
        MouseCase{"MinusOneIsNotRecorded", {{-1, 3}, {-1, 3}}, -1, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaverInput, AnyKeyOrButtonClosesAndEndsNormally) {
  for (const HeadlessStep& step :
       {HeadlessStep::Key(), HeadlessStep::Button(0, 0), HeadlessStep::Button(500, 3)}) {
    Rig rig;
    EXPECT_EQ(rig.Run({HeadlessStep::Timer(), step, HeadlessStep::Timer()}), 2u);
    EXPECT_TRUE(rig.window.closing());
    EXPECT_FALSE(rig.window.timer_enabled());
    EXPECT_EQ(rig.record.ticks, 1);
    EXPECT_EQ(rig.saver.ExitCode(), 0);
  }
}

TEST(SaverInput, ACloseRequestToTheWindowCloses) {
  Rig rig;
  rig.Run({HeadlessStep::Event({Kind::Close, 0, 0}), HeadlessStep::Timer()});
  EXPECT_TRUE(rig.window.closing());
  EXPECT_EQ(rig.record.ticks, 0);
}

// "/s": the whole argument, letter case ignored.
TEST(SaverTopmost, SaverSwitchTable) {
  const struct {
    const char* arg;
    bool topmost;
  } cases[] = {{"/s", true}, {"/S", true},   {"/sx", false}, {"/s ", false}, {" /s", false},
               {"s", false}, {"/", false},   {"//s", false}, {"-s", false},  {"/c", false},
               {"", false},  {"/ss", false}, {"123", false}};
  for (const auto& c : cases) {
    Rig rig(WithArgument(c.arg));
    EXPECT_EQ(rig.saver.Topmost(), c.topmost) << '"' << c.arg << '"';
  }
  EXPECT_FALSE(Rig().saver.Topmost());  // no argument: a normal window
}

// The close notification at the end: a whole number names the window to ask.
TEST(SaverClose, NotificationTable) {
  const struct {
    std::optional<std::string> arg;
    std::vector<uint64_t> delivered;
  } cases[] = {
      {"4242", {4242}},
      {"0x1092", {4242}},
      {"0X1092", {4242}},
      {"4243", {}},  // no such window: nothing delivered, still a normal end
      {"/s", {}},
      {"abc", {}},
      {"42x", {}},
      {"-4242", {}},
      {" 4242", {}},
      {"", {}},
      {"99999999999999999999999", {}},
      {std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SaverOptions o;
    o.argument1 = c.arg;
    Rig rig(o);
    rig.window.AddWindow(4242);
    rig.Run({HeadlessStep::Timer(), HeadlessStep::Key()});
    EXPECT_EQ(rig.window.close_requests(), c.delivered) << c.arg.value_or("(none)");
    EXPECT_EQ(rig.saver.ExitCode(), 0);
  }
}

TEST(SaverClose, TheNotificationIsSentOnce) {
  Rig rig(WithArgument("4242"));
  rig.window.AddWindow(4242);
  rig.Run({HeadlessStep::Key()});
  rig.saver.OnClose(rig.window);  // a second close of the same saver
  EXPECT_EQ(rig.window.close_requests().size(), 1u);
}

TEST(SaverHack, NoCursorHidingAndInputDoesNotClose) {
  SaverOptions o;
  o.hack_mode = true;
  Rig rig(o);
  rig.Run({HeadlessStep::Key(), HeadlessStep::Button(1, 1), HeadlessStep::Motion(1, 1),
           HeadlessStep::Motion(9, 9), HeadlessStep::Timer()});
  EXPECT_FALSE(rig.window.cursor_hidden());
  EXPECT_FALSE(rig.window.closing());
  EXPECT_EQ(rig.record.ticks, 1);
}

TEST(SaverHack, DestructionOfTheWindowEndsNormally) {
  SaverOptions o;
  o.hack_mode = true;
  Rig rig(o);
  EXPECT_EQ(
      rig.Run({HeadlessStep::Timer(), HeadlessStep::Event({Kind::Destroyed, 0, 0}), HeadlessStep::Timer()}),
      2u);
  EXPECT_TRUE(rig.window.closing());
  EXPECT_EQ(rig.saver.ExitCode(), 0);
}

TEST(SaverHack, ANewSizeStartsAFreshShowAndPresentsItWhole) {
  SaverOptions o;
  o.hack_mode = true;
  o.seed = 9;
  Rig rig(o, 16, 8);
  rig.Run({HeadlessStep::Timer(), HeadlessStep::Event(WindowEvent::Resize(16, 8)),  // moved only: same show
           HeadlessStep::Event(WindowEvent::Resize(24, 12)), HeadlessStep::Timer()});
  EXPECT_EQ(rig.shows_made, 2);
  ASSERT_EQ(rig.record.snapshots.size(), 2u);
  EXPECT_EQ(rig.record.snapshots[1].Width(), 24);
  EXPECT_EQ(rig.record.snapshots[1].Height(), 12);
  EXPECT_EQ(rig.record.seeds, (std::vector<uint64_t>{9, 9}));
  EXPECT_EQ(rig.saver.show().Visible().Row(0), rig.window.memory());
  // The fresh show's whole picture is presented at once, then its ticks as usual.
  ASSERT_EQ(rig.window.frames().size(), 3u);
  EXPECT_EQ(rig.window.frames()[1].regions, (std::vector<Rect>{{0, 0, 24, 12}}));
}

// The window shows our last frame when it changes size: read back, its ships would freeze into the new
// background. The fresh show keeps the old background (craters and all) where the sizes overlap and
// takes only the new part from the window (black in the in-memory backend).
TEST(SaverHack, ANewSizeKeepsTheOldBackgroundAndTakesOnlyTheNewPartFromTheWindow) {
  const struct { int32_t w, h; } sizes[] = {{24, 12}, {10, 6}, {20, 5}};
  for (const auto& size : sizes) {
    SaverOptions o;
    o.hack_mode = true;
    Rig rig(o, 16, 8);
    rig.Run({HeadlessStep::Timer(), HeadlessStep::Timer(),
             HeadlessStep::Event(WindowEvent::Resize(size.w, size.h))});
    ASSERT_EQ(rig.record.snapshots.size(), 2u);
    // The frames before the new size are on the window, where a snapshot would find them.
    ASSERT_EQ(rig.window.frames().size(), 3u);
    EXPECT_EQ(rig.window.frames()[1].screen.GetPixel(1, 0), kTickRed);

    Image old_background = Rig::MakeScreen(16, 8);
    old_background.SetPixel(0, 2, kCraterGreen);
    old_background.SetPixel(1, 2, kCraterGreen);
    Image expected(size.w, size.h, kBlack);
    expected.CopyRect(0, 0, old_background, old_background.Bounds());
    EXPECT_EQ(rig.record.snapshots[1], expected) << size.w << 'x' << size.h;
  }
}

// A new size starts a fresh show, whose first tick is a set-up tick again.
TEST(SaverHack, TheSetUpTickOfTheShowAfterANewSizeEndsTheProgramWhenItFails) {
  SaverOptions o;
  o.hack_mode = true;
  Rig rig(o);
  rig.record.failures = {nullptr, [] { throw std::runtime_error("drawing failed"); },
                         [] { throw std::bad_alloc(); }};
  EXPECT_EQ(
      rig.Run({HeadlessStep::Timer(), HeadlessStep::Timer(), HeadlessStep::Event(WindowEvent::Resize(24, 12)),
               HeadlessStep::Timer(), HeadlessStep::Timer()}),
      4u);
  EXPECT_EQ(rig.errors.str(), "Korvane: drawing failed\n");
  EXPECT_EQ(rig.saver.ExitCode(), 1);
  EXPECT_EQ(rig.saver.ExitMessage(), "not enough memory for the show's ships and pictures");
}

// Memory that runs out while the layers are made (the snapshot, the show's start) ends the program with
// what they need; the window is closed, so the screen is given back before the message.
TEST(SaverShow, MemoryRunningOutForTheLayersEndsTheProgramWithWhatTheyNeed) {
  const struct {
    const char* where;
    bool hack_mode;
    std::vector<HeadlessStep> script;
    const char* message;
  } cases[] = {
      {"the first show", false, {HeadlessStep::Timer()}, "the layers of a 640 x 480 screen need 3 MiB"},
      {"a hack's new size",
       true,
       {HeadlessStep::Timer(), HeadlessStep::Event(WindowEvent::Resize(1024, 768)), HeadlessStep::Timer()},
       "the layers of a 1024 x 768 screen need 6 MiB"},
  };
  for (const auto& c : cases) {
    SaverOptions o;
    o.hack_mode = c.hack_mode;
    Rig rig(o, 640, 480);
    // The first start succeeds for the resize case; the one after the new size runs out.
    rig.record.start_fails_after = c.hack_mode ? 1 : 0;
    rig.Run(c.script);
    EXPECT_EQ(rig.saver.ExitCode(), 1) << c.where;
    EXPECT_EQ(rig.saver.ExitMessage(), std::string("not enough memory: ") + c.message) << c.where;
    EXPECT_TRUE(rig.window.closing()) << c.where;
    EXPECT_FALSE(rig.window.timer_enabled()) << c.where;
    EXPECT_EQ(rig.record.ticks, c.hack_mode ? 1 : 0) << c.where;
  }
}

TEST(SaverHack, ResizeOfAnOwnWindowIsIgnored) {
  Rig rig;
  rig.Run({HeadlessStep::Event(WindowEvent::Resize(24, 12)), HeadlessStep::Timer()});
  EXPECT_EQ(rig.shows_made, 1);
  EXPECT_FALSE(rig.window.closing());
}

}  // namespace
}  // namespace norvello
