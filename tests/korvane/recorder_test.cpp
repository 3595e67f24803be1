// `Korvane --headless`: its options, its trace, its pictures, and the same show from the same seed.
#include "korvane/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/image_file.h"
#include "korvane/desktop_picture.h"
#include "show/show.h"
#include "korvane/trace.h"
#include "korvane_support.h"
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

// What `Korvane --headless ARGS` does once its options are read and no setting is stored.
Outcome Headless(std::vector<std::string> args, const std::filesystem::path& fallback = KORVANE_DIR) {
  args.insert(args.begin(), "--headless");
  const KorvaneOptions options = ParseOptions(args);
  ShowSettings settings;
  static_cast<ShowValues&>(settings) = ChooseShowValues(options, [] { return ShowValues{}; });
  settings.frames_fallback_dir = fallback;
  settings.full_redraw = options.full_redraw;
  std::ostringstream err;
  const int code = RunRecorder(options, settings, err);
  return {code, err.str()};
}

// FNV-1a, 64 bits.
uint64_t Fnv(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325u) {
  for (size_t i = 0; i < size; ++i) {
    h ^= static_cast<const uint8_t*>(data)[i];
    h *= 0x100000001b3u;
  }
  return h;
}

uint64_t PixelHash(const Image& image) {
  uint64_t h = 0xcbf29ce484222325u;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      const uint32_t c = image.GetPixel(x, y);
      const uint8_t bytes[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 24)};
      h = Fnv(bytes, 4, h);
    }
  return h;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class HeadlessTest : public ::testing::Test {
 protected:
  std::string Out(const std::string& name) const { return (dir_.path() / name).string(); }

  ScratchDir dir_;
  WorkingDir cwd_{dir_.path()};  // frame files come from the program's folder
};

TEST_F(HeadlessTest, ABackgroundThatCannotBeReadIsNamedOnOneLine) {
  Image picture(4, 4);
  SaveImageFile(Out("ok.png"), picture);
  testing::WriteBytes(Out("bad.png"), "not a picture");
  for (const std::string& file : {Out("missing.png"), Out("bad.png")}) {
    const Outcome run = Headless({"--ticks", "5", "--background", file});
    EXPECT_EQ(run.code, 2) << file;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
  }
  EXPECT_EQ(Headless({"--ticks", "0", "--size", "16384x1", "--background", Out("ok.png")}).code, 0);
}

TEST(TraceLineTest, EveryFieldReadsBackExactly) {
  PcgRandom rng;
  World w(100, 100, 5, 4, rng);
  for (int i = 0; i < 2; ++i) w.Ships.push_back(std::make_unique<Ship>());
  Ship& a = *w.Ships[0];
  Ship& b = *w.Ships[1];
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
  a.Target = &b;
  w.Fires.push_back(std::make_unique<Shot>(Shot{
      .X = 1.0 / 3, .Y = 2e10, .Angle = 6.283185307179586, .Life = 40, .Owner = &a, .Color = 0xFFFF00}));
  w.Fires.push_back(std::make_unique<Shot>(Shot{.X = 1, .Life = -1}));
  w.Explosions.push_back(std::make_unique<Explosion>(Explosion{-16, 700, 99}));

  const Json line = JsonReader::Parse(TraceLine(17, w));
  EXPECT_EQ(line.Keys(), (std::vector<std::string>{"tick", "ships", "fires", "explosions"}));
  EXPECT_EQ(line["tick"].number, 17);
  ASSERT_EQ(line["ships"].items.size(), 2u);
  const Json& s = line["ships"].items[0];
  EXPECT_EQ(s.Keys(),
            (std::vector<std::string>{"id", "x", "y", "tx", "ty", "heading", "course", "speed", "avg",
                                      "clock", "level", "kills", "shield", "target", "evading", "wrecked"}));
  const auto same = [](const Json& v, double d) {
    return v.kind == Json::kNumber && std::memcmp(&v.number, &d, sizeof d) == 0;
  };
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
  EXPECT_TRUE(same(line["fires"].items[1]["owner"], 0));
  EXPECT_TRUE(same(line["fires"].items[1]["life"], -1));
  const Json& e = line["explosions"].items.at(0);
  EXPECT_EQ(e.Keys(), (std::vector<std::string>{"x", "y", "timer"}));
  EXPECT_TRUE(same(e["x"], -16) && same(e["y"], 700) && same(e["timer"], 99));

  World empty(1, 1, 5, 4, rng);
  EXPECT_EQ(TraceLine(1, empty), R"({"tick":1,"ships":[],"fires":[],"explosions":[]})");
}

// The shows of a few seeds, pinned: a change of behaviour, however repeatable, changes a hash. When a
// change of the show is meant, record the new values with the same command line and say why.
//
// The Windows build (mingw-w64) has trace hashes of its own: its atan, sin and cos are the x87
// instructions, which round some results differently from glibc's (atan by one unit in the last place for
// about one argument in fourteen). The headings in the trace part from the Linux ones in their last digits
// from tick 205 (seed 11), 70 (seed 42) and 498 (seed 7) on; the ships' rounded positions, and so the last
// frames, stay the same in these shows.
TEST_F(HeadlessTest, TheShowsOfFixedSeedsArePinned) {
#ifdef __MINGW32__
  constexpr bool kX87Library = true;
#else
  constexpr bool kX87Library = false;
#endif
  const struct {
    std::vector<std::string> args;
    size_t ticks;
    uint64_t trace_hash;      // of the trace file's bytes
    uint64_t x87_trace_hash;  // the same with mingw-w64's library
    uint64_t frame_hash;      // of the last frame's pixels, 0x00BBGGRR little-endian, row by row
  } cases[] = {
      {{"--size", "320x240", "--ticks", "600", "--ships", "6", "--shield", "4", "--seed", "11"},
       600, 0xb94d9f928d8739ebu, 0x1627778d51cb5997u, 0xd2d271ef8b6d9dd2u},
      {{"--size", "640x480", "--ticks", "1500", "--ships", "20", "--shield", "2", "--seed", "42"},
       1500, 0xab49e1187539a847u, 0xe1500894d60a624bu, 0x52ad285e0514c290u},
      {{"--size", "200x150", "--ticks", "800", "--ships", "3", "--shield", "20", "--seed", "7", "--full-redraw"},
       800, 0x50c7091c1a9b4e09u, 0x68f022aa4165eeebu, 0xfa9c5f6f4e784ab7u},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--trace", Out("t.jsonl"), "--frame-out", Out("f.png")});
    const Outcome run = Headless(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string trace = ReadBytes(Out("t.jsonl"));
    EXPECT_EQ(Lines(trace).size(), c.ticks);
    EXPECT_EQ(Fnv(trace.data(), trace.size()), kX87Library ? c.x87_trace_hash : c.trace_hash) << c.args[9];
    EXPECT_EQ(PixelHash(LoadImageFile(Out("f.png"))), c.frame_hash) << c.args[9];
  }
}

// --scale s on a screen of W x H plays the show of a screen of W/s x H/s (rounded down), draw for draw.
TEST_F(HeadlessTest, AtAScaleTheTraceIsTheUnscaledTraceOfTheWorldsSize) {
  const std::vector<std::string> show = {"--ticks", "700", "--ships", "12", "--shield", "2", "--seed", "3"};
  auto trace_of = [&](std::vector<std::string> args) {
    args.insert(args.end(), show.begin(), show.end());
    args.insert(args.end(), {"--trace", Out("t.jsonl")});
    const Outcome run = Headless(args);
    EXPECT_EQ(run.code, 0) << run.err;
    return ReadBytes(Out("t.jsonl"));
  };
  const std::string unscaled = trace_of({"--size", "320x240"});
  ASSERT_EQ(Lines(unscaled).size(), 700u);
  ASSERT_NE(unscaled.find("\"timer\""), std::string::npos) << "no explosion: the case would mean little";
  for (const auto& size : {"640x480", "641x481", "962x722"}) {
    const std::string scale = std::string(size) == "962x722" ? "3" : "2";
    EXPECT_TRUE(trace_of({"--size", size, "--scale", scale}) == unscaled) << size << " at " << scale;
  }
  EXPECT_FALSE(trace_of({"--size", "640x480"}) == unscaled);  // without --scale, another world
}

TEST_F(HeadlessTest, TheTraceHasALinePerTickWhoseReferencesNameShipsOfTheList) {
  ASSERT_EQ(Headless({"--size", "320x240", "--ticks", "600", "--ships", "6", "--seed", "11", "--trace",
                      Out("a.jsonl")})
                .code,
            0);
  const std::vector<std::string> lines = Lines(ReadBytes(Out("a.jsonl")));
  ASSERT_EQ(lines.size(), 600u);
  bool fought = false;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Json line = JsonReader::Parse(lines[k]);
    ASSERT_EQ(line["tick"].number, static_cast<double>(k + 1));
    ASSERT_EQ(line["ships"].items.size(), 6u);
    std::set<double> ids = {0};
    for (const Json& s : line["ships"].items) ids.insert(s["id"].number);
    for (const Json& s : line["ships"].items) ASSERT_TRUE(ids.count(s["target"].number)) << lines[k];
    for (const Json& f : line["fires"].items) ASSERT_TRUE(ids.count(f["owner"].number)) << lines[k];
    fought = fought || !line["fires"].items.empty();
  }
  EXPECT_TRUE(fought);
}

TEST_F(HeadlessTest, ABackgroundStandsInForTheDesktop) {
  Image background(3, 2);
  background.SetPixel(0, 0, 0x123456);  // the rest stays pure white
  SaveImageFile(Out("bg.bmp"), background);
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
      const Color original = !inside ? kBlack : (x == 0 && y == 0) ? 0x123456 : kWhite;
      EXPECT_EQ(setup.GetPixel(x, y), original) << x << "," << y;  // the set-up tick shows the snapshot
      EXPECT_EQ(drawn.GetPixel(x, y), original == kWhite ? 0xE0E0E0 : original) << x << "," << y;
    }
  }
}

TEST_F(HeadlessTest, EveryFrameCanBeKept) {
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
  EXPECT_FALSE(lightened == desktop);
}

TEST_F(HeadlessTest, MissingFrameFilesEndTheShowWithTheirName) {
  const Outcome run = Headless({"--size", "64x48", "--ticks", "5", "--trace", Out("t.jsonl")}, dir_.path());
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("KADR1.BMP"), std::string::npos) << run.err;
  // Not one tick completed, and no file is left that a reader could take for a whole trace.
  EXPECT_FALSE(std::filesystem::exists(Out("t.jsonl")));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(HeadlessTest, UnwritableOutputIsAnError) {
  const Outcome run = Headless({"--size", "64x48", "--ticks", "2", "--frame-out", Out("no/such/dir/f.png")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(Out("no/such/dir/f.png")), std::string::npos) << run.err;
}

}  // namespace
}  // namespace norvello
