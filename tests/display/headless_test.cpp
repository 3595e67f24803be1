// `Korvane --headless`: its options, its trace, its pictures, and the same show from the same seed.
#include "display/headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/image_io.h"
#include "display/show.h"
#include "display_support.h"
#include "mini_json.h"

namespace norvello {
namespace {

using testing::Json;
using testing::JsonReader;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WorkingDir;

struct Outcome {
  int code;
  std::string err;
};

// Runs the program's headless entry point inside the test process and returns its exit code with
// its error text. `fallback` is the second place to look for frame files, after the working
// folder.
Outcome Headless(std::vector<std::string> args, const std::filesystem::path& fallback = KORVANE_DIR) {
  args.insert(args.begin(), {"Korvane", "--headless"});
  std::vector<const char*> argv;
  // argv points into the strings of args, so args must not change from here until RunHeadless
  // returns.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream err;
  const int code = RunHeadless(static_cast<int>(argv.size()), argv.data(), fallback, err);
  return {code, err.str()};
}

// A closing newline adds no empty last entry, so a message of one line counts as 1 and a trace
// counts one entry per tick.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class HeadlessTest : public ::testing::Test {
 protected:
  std::string Out(const std::string& name) const { return (dir_.path() / name).string(); }

  // Declared before cwd_, which is built from its path. Members are destroyed in reverse, so cwd_
  // goes first, while the folder still exists.
  ScratchDir dir_;
  WorkingDir cwd_{dir_.path()};  // frame files come from the program's folder
};

TEST_F(HeadlessTest, BadOptionsEndWithOneUsageLine) {
  Image picture(4, 4);
  SaveImageFile(Out("ok.png"), picture);
  testing::WriteBytes(Out("bad.png"), "not a picture");
  // Each entry breaks one rule. 16385 is one past the largest side, 2147483648 one past INT32_MAX,
  // and the long seed is beyond 64 bits. A size without --ticks is refused too, as the tick count
  // has no default.
  const std::vector<std::vector<std::string>> cases = {
      {"--ticks", "5", "--bogus"},
      {"--ticks", "5", "/s"},
      {"--size", "0x10", "--ticks", "5"},
      {"--size", "10x0", "--ticks", "5"},
      {"--size", "16385x10", "--ticks", "5"},
      {"--size", "10x16385", "--ticks", "5"},
      {"--size", "10", "--ticks", "5"},
      {"--size", "axb", "--ticks", "5"},
      {"--size", "-10x10", "--ticks", "5"},
      {"--ticks", "-1"},
      {"--ticks", "five"},
      {"--ticks", "5x"},
      {"--ticks"},
      {"--ticks="},
      {"--size", "10x10"},
      {"--ticks", "5", "--seed", "-3"},
      {"--ticks", "5", "--seed", "99999999999999999999"},
      {"--ticks", "5", "--ships", "many"},
      {"--ticks", "5", "--shield", "2147483648"},
      {"--ticks", "5", "--background", Out("missing.png")},
      {"--ticks", "5", "--background", Out("bad.png")},
      {"--ticks", "5", "--background"},
      {"--ticks", "5", "--frame-out", Out("frame.gif")},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    const Outcome run = Headless(args);
    // Code 2 marks a command line that was refused; failures once the show is under way give 1.
    EXPECT_EQ(run.code, 2) << shown;
    EXPECT_EQ(Lines(run.err).size(), 1u) << shown << "\n" << run.err;
    EXPECT_NE(run.err.find("usage: Korvane --headless"), std::string::npos) << shown;
  }
  // An unreadable background is named.
  EXPECT_NE(Headless({"--ticks", "5", "--background", Out("bad.png")}).err.find(Out("bad.png")),
            std::string::npos);
  // The accepting side of the limits: a side of exactly 16384, no ticks at all and a readable
  // background.
  EXPECT_EQ(Headless({"--ticks", "0", "--size", "16384x1", "--background", Out("ok.png")}).code, 0);
}

TEST_F(HeadlessTest, OptionsAreReadInBothSpellings) {
  // Mixes --name=value with --name value. The seed is the largest 64-bit unsigned number, and
  // --ships takes the negative value that --seed refuses.
  const HeadlessOptions o = ParseHeadlessOptions(
      {"--headless", "--size=640x480", "--ticks", "12", "--seed", "18446744073709551615", "--ships", "-1",
       "--shield=0", "--trace", "t.jsonl", "--frame-out", "f.BMP", "--frames-dir", "frames"});
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(o.ticks, 12);
  EXPECT_EQ(o.seed, 18446744073709551615u);
  EXPECT_EQ(o.ships, -1);
  EXPECT_EQ(o.shield, 0);
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.frame_out, "f.BMP");
  EXPECT_EQ(o.frames_dir, "frames");
  const HeadlessOptions d = ParseHeadlessOptions({"--ticks", "3"});
  EXPECT_EQ(d.width, 1024);
  EXPECT_EQ(d.height, 768);
  // Options that were not given stay unset, which keeps them apart from a given 0 such as
  // --shield=0 above.
  EXPECT_FALSE(d.seed || d.ships || d.shield || d.background);
}

TEST(TraceLineTest, EveryFieldReadsBackExactly) {
  PcgRandom rng;
  World w(100, 100, rng);
  for (int i = 0; i < 2; ++i) w.Ships.push_back(std::make_unique<TShip>());
  TShip& a = *w.Ships[0];
  TShip& b = *w.Ships[1];
  // Values that a short decimal form would spoil: 0.1 + 0.2 is not the double 0.3, -0.0 must keep
  // its sign, and 1e-300 needs an exponent.
  a = {.X = 0.1 + 0.2,
       .Y = -0.0,
       .TargetX = -5,
       .TargetY = 7,
       .Heading = std::acos(-1.0),
       .Course = 1e-300,
       .Speed = 5.0 / 3,
       .Clock = -251,
       .Level = 3,
       .Kills = -2,
       .Shield = 2147483647,
       .Evading = true,
       .AvgSpeed = 123456789.123456789,
       .Id = 4000000000u};
  b = {.X = -12.5, .Id = 2, .Wrecked = true};
  // Set after the assignment to a, which replaces the whole ship, its Target included. b gets no
  // target, so its trace must show 0.
  a.Target = &b;
  w.Fires.push_back(std::make_unique<TFire>(TFire{
      .X = 1.0 / 3, .Y = 2e10, .Angle = 6.283185307179586, .Life = 40, .Owner = &a, .Color = 0xFFFF00}));
  w.Fires.push_back(std::make_unique<TFire>(TFire{.X = 1, .Life = -1}));
  w.Explosions.push_back(std::make_unique<TExplosion>(TExplosion{-16, 700, 99}));

  const Json line = JsonReader::Parse(TraceLine(17, w));
  EXPECT_EQ(line.Keys(), (std::vector<std::string>{"tick", "ships", "fires", "explosions"}));
  EXPECT_EQ(line["tick"].number, 17);
  ASSERT_EQ(line["ships"].items.size(), 2u);
  const Json& s = line["ships"].items[0];
  EXPECT_EQ(s.Keys(),
            (std::vector<std::string>{"id", "x", "y", "tx", "ty", "heading", "course", "speed", "avg",
                                      "clock", "level", "kills", "shield", "target", "evading", "wrecked"}));
  // Compares the bytes of the doubles, since == would accept 0.0 for -0.0.
  const auto same = [](const Json& v, double d) {
    return v.kind == Json::kNumber && std::memcmp(&v.number, &d, sizeof d) == 0;
  };
  // Above INT32_MAX: an id written as a signed 32-bit number would come out as -294967296.
  EXPECT_TRUE(same(s["id"], 4000000000.0));
  EXPECT_TRUE(same(s["x"], a.X)) << s["x"].text;
  EXPECT_TRUE(same(s["y"], -0.0)) << s["y"].text;
  EXPECT_TRUE(same(s["tx"], -5));
  EXPECT_TRUE(same(s["ty"], 7));
  EXPECT_TRUE(same(s["heading"], a.Heading)) << s["heading"].text;
  EXPECT_TRUE(same(s["course"], 1e-300)) << s["course"].text;
  EXPECT_TRUE(same(s["speed"], a.Speed)) << s["speed"].text;
  EXPECT_TRUE(same(s["avg"], a.AvgSpeed)) << s["avg"].text;
  EXPECT_TRUE(same(s["clock"], -251));
  EXPECT_TRUE(same(s["level"], 3));
  EXPECT_TRUE(same(s["kills"], -2));
  EXPECT_TRUE(same(s["shield"], 2147483647));
  // The target is written as the id of the ship it points to, here b's 2, and not as a position in
  // the list.
  EXPECT_TRUE(same(s["target"], 2));
  EXPECT_TRUE(s["evading"].boolean);
  EXPECT_FALSE(s["wrecked"].boolean);
  const Json& t = line["ships"].items[1];
  EXPECT_TRUE(same(t["target"], 0));
  EXPECT_TRUE(t["wrecked"].boolean);
  EXPECT_TRUE(same(t["x"], -12.5));

  ASSERT_EQ(line["fires"].items.size(), 2u);
  const Json& f = line["fires"].items[0];
  EXPECT_EQ(f.Keys(), (std::vector<std::string>{"x", "y", "angle", "life", "owner", "color"}));
  EXPECT_TRUE(same(f["x"], 1.0 / 3));
  EXPECT_TRUE(same(f["y"], 2e10));
  EXPECT_TRUE(same(f["angle"], 6.283185307179586));
  EXPECT_TRUE(same(f["owner"], 4000000000.0));
  EXPECT_TRUE(same(f["color"], 0xFFFF00));
  // This shot has no owner, which is written as 0, the same as a missing target.
  EXPECT_TRUE(same(line["fires"].items[1]["owner"], 0));
  EXPECT_TRUE(same(line["fires"].items[1]["life"], -1));
  const Json& e = line["explosions"].items.at(0);
  EXPECT_EQ(e.Keys(), (std::vector<std::string>{"x", "y", "timer"}));
  EXPECT_TRUE(same(e["x"], -16) && same(e["y"], 700) && same(e["timer"], 99));

  World empty(1, 1, rng);
  // Compared as text, which also fixes the spacing and keeps empty lists in the line instead of
  // leaving them out.
  EXPECT_EQ(TraceLine(1, empty), R"({"tick":1,"ships":[],"fires":[],"explosions":[]})");
}

TEST_F(HeadlessTest, TheSameSeedGivesTheSameTraceAndFrame) {
  // Ends with --seed on purpose: the run lambda appends the seed first, so it becomes that
  // option's value.
  const std::vector<std::string> common = {"--size", "320x240", "--ticks", "600", "--ships", "6", "--seed"};
  auto run = [&](const std::string& seed, const std::string& name) {
    std::vector<std::string> args = common;
    args.insert(args.end(), {seed, "--trace", Out(name + ".jsonl"), "--frame-out", Out(name + ".png")});
    const Outcome r = Headless(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
  };
  run("11", "a");
  run("11", "b");
  run("12", "c");
  const std::string trace = ReadBytes(Out("a.jsonl"));
  EXPECT_EQ(trace, ReadBytes(Out("b.jsonl")));
  EXPECT_EQ(ReadBytes(Out("a.png")), ReadBytes(Out("b.png")));
  // A different seed must change the trace; otherwise the equal runs above would also pass if the
  // seed were ignored.
  EXPECT_NE(trace, ReadBytes(Out("c.jsonl")));

  // One line per tick, the set-up tick first; six ships throughout; references name ships of the list.
  const std::vector<std::string> lines = Lines(trace);
  ASSERT_EQ(lines.size(), 600u);
  // Set once a shot appears. Without it, a show with no shots would pass the owner check below
  // without testing anything.
  bool fought = false;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Json line = JsonReader::Parse(lines[k]);
    ASSERT_EQ(line["tick"].number, static_cast<double>(k + 1));
    ASSERT_EQ(line["ships"].items.size(), 6u);
    // Starts with 0, the value for no target or owner. The ids are gathered in a pass of their own
    // because a ship may target one later in the list.
    std::set<double> ids = {0};
    for (const Json& s : line["ships"].items) ids.insert(s["id"].number);
    for (const Json& s : line["ships"].items) ASSERT_TRUE(ids.count(s["target"].number)) << lines[k];
    for (const Json& f : line["fires"].items) ASSERT_TRUE(ids.count(f["owner"].number)) << lines[k];
    fought = fought || !line["fires"].items.empty();
  }
  EXPECT_TRUE(fought);
  const Image frame = LoadImageFile(Out("a.png"));
  EXPECT_EQ(frame.Bounds(), (Rect{0, 0, 320, 240}));
}

TEST_F(HeadlessTest, ABackgroundStandsInForTheDesktop) {
  Image background(3, 2);
  background.SetPixel(0, 0, 0x123456);  // the rest stays pure white
  SaveImageFile(Out("bg.bmp"), background);
  // No ships are flown, so nothing covers the background and each pixel can be predicted. One tick
  // ends with the set-up picture, two with the first drawn one.
  ASSERT_EQ(Headless({"--size", "5x4", "--ticks", "1", "--ships", "0", "--background", Out("bg.bmp"),
                      "--frame-out", Out("setup.png")})
                .code,
            0);
  ASSERT_EQ(Headless({"--size", "5x4", "--ticks", "2", "--ships", "0", "--background", Out("bg.bmp"),
                      "--frame-out", Out("drawn.bmp")})
                .code,
            0);
  const Image setup = LoadImageFile(Out("setup.png"));
  const Image drawn = LoadImageFile(Out("drawn.bmp"));
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const bool inside = x < 3 && y < 2;
      // The 3 by 2 picture sits unscaled at the top left of the 5 by 4 screen, and the area it
      // does not cover is black.
      const Color original = !inside ? kBlack : (x == 0 && y == 0) ? 0x123456 : kWhite;
      EXPECT_EQ(setup.GetPixel(x, y), original) << x << "," << y;  // the set-up tick shows the snapshot
      // Only pure white is darkened to 0xE0E0E0; 0x123456 and black come through unchanged.
      EXPECT_EQ(drawn.GetPixel(x, y), original == kWhite ? 0xE0E0E0 : original) << x << "," << y;
    }
  }
}

TEST_F(HeadlessTest, EveryFrameCanBeKept) {
  // Neither frames nor frames/all exists beforehand, so the run has to create the whole path.
  ASSERT_EQ(
      Headless({"--size", "64x48", "--ticks", "3", "--seed", "1", "--frames-dir", Out("frames/all")}).code,
      0);
  EXPECT_EQ(testing::Listing(Out("frames/all")),
            (std::vector<std::string>{"frame-00001.png", "frame-00002.png", "frame-00003.png"}));
  // The set-up tick shows the desktop as it was; the built-in one has pure white to lighten.
  const Image first = LoadImageFile(Out("frames/all/frame-00001.png"));
  EXPECT_TRUE(first == BuiltInDesktop(64, 48));
}

TEST_F(HeadlessTest, TheBuiltInDesktopHasPureWhiteToLighten) {
  const Image desktop = BuiltInDesktop(1024, 768);
  Image lightened = desktop;
  LightenWhite(lightened);
  // The two can differ only if LightenWhite found something to change in the built-in picture.
  EXPECT_FALSE(lightened == desktop);
}

TEST_F(HeadlessTest, MissingFrameFilesEndTheShowWithTheirName) {
  // Passes the scratch folder as the fallback too, so neither place searched holds the frame
  // files.
  const Outcome run = Headless({"--size", "64x48", "--ticks", "5", "--trace", Out("t.jsonl")}, dir_.path());
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("KADR1.BMP"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(Out("t.jsonl")), "");  // not one tick completed
}

TEST_F(HeadlessTest, UnwritableOutputIsAnError) {
  // Unlike --frames-dir, --frame-out does not create missing folders: the run ends with 1 and
  // names the file.
  const Outcome run = Headless({"--size", "64x48", "--ticks", "2", "--frame-out", Out("no/such/dir/f.png")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(Out("no/such/dir/f.png")), std::string::npos) << run.err;
}

}  // namespace
}  // namespace norvello
