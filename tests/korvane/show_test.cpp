// One show: the world's start-up from its settings, the layers made from the snapshot, the tick and what
// it reports as changed, and a set-up tick that cannot load its pictures.
#include "show/show.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/check.h"
#include "show/sprites.h"
#include "korvane_support.h"

namespace norvello {
namespace {

using testing::ScratchDir;
using testing::WorkingDir;

// A snapshot whose every pixel differs from its neighbours, with pure white in its last row.
Image Snapshot(int32_t w, int32_t h) {
  Image s(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.SetPixel(x, y, y == h - 1 ? kWhite : 0x10000u * x + 0x100u * y + 7);
  return s;
}

class ShowTest : public ::testing::Test {
 protected:
  ShowSettings Settings(int32_t ships = 4) const {
    ShowSettings s;
    s.ships = ships;
    s.frames_fallback_dir = KORVANE_DIR;
    return s;
  }

  ScratchDir work_;
  WorkingDir cwd_{work_.path()};  // no frame files here: they come from the program's folder
};

TEST(LightenWhiteTest, OnlyPureWhiteChanges) {
  const Color colours[] = {kWhite, 0xFEFFFF, 0xFFFEFF, 0xFFFFFE, 0xE0E0E0, kBlack, 0x00FFFF};
  Image image(7, 2);
  for (int32_t x = 0; x < 7; ++x)
    for (int32_t y = 0; y < 2; ++y) image.SetPixel(x, y, colours[x]);
  LightenWhite(image);
  for (int32_t x = 0; x < 7; ++x)
    for (int32_t y = 0; y < 2; ++y)
      EXPECT_EQ(image.GetPixel(x, y), x == 0 ? 0xE0E0E0u : colours[x]) << std::hex << colours[x];
  Image empty;
  LightenWhite(empty);  // no pixels, nothing to do
}

TEST_F(ShowTest, StartUpTakesTheSettingsGiven) {
  ShowSettings settings = Settings(12);
  settings.shield = 7;
  const Show show(settings);
  EXPECT_EQ(show.world().ShipsNumber, 12);
  EXPECT_EQ(show.world().ShieldEnergy, 7);
  EXPECT_EQ(show.canvas().Sprites.ExpFrameCount, 50);  // the strip's frames, whatever the ships
}

TEST_F(ShowTest, StartMakesTheLayersFromTheSnapshot) {
  Show show(Settings());
  const Image snapshot = Snapshot(40, 30);
  show.Start(snapshot, 1, 1);
  const World& w = show.world();
  const Canvas& c = show.canvas();
  EXPECT_EQ(w.W, 40);
  EXPECT_EQ(w.H, 30);
  EXPECT_EQ(c.ScreenRect(), (Rect{0, 0, 40, 30}));
  EXPECT_TRUE(c.Visible == snapshot);
  Image lightened = snapshot;
  LightenWhite(lightened);
  EXPECT_TRUE(c.Background == lightened);
  EXPECT_FALSE(c.Background == snapshot);
  EXPECT_TRUE(c.Sprites.ShipSheet == BuiltInShipSheet());
  EXPECT_EQ(c.Sprites.ExplosionStrip.Width(), 3200);
  EXPECT_EQ(c.Sprites.CraterStrip.Width(), 192);
}

// The window presents the visible image from its own memory at the snapshot's size: memory of that size
// is written in place, memory of any other size is refused before the show changes anything.
TEST_F(ShowTest, AVisibleImageInTheWindowsMemoryMustHaveTheSnapshotsSize) {
  const struct {
    const char* what;
    int32_t width, height;
    bool fits;
  } cases[] = {
      {"the snapshot's size", 40, 30, true},
      {"a column short", 39, 30, false},
      {"a row too many", 40, 31, false},
      {"larger both ways", 80, 60, false},
  };
  const Image snapshot = Snapshot(40, 30);
  for (const auto& c : cases) {
    Show show(Settings());
    const int32_t stride = c.width + 2;
    std::vector<uint32_t> memory(static_cast<size_t>(stride) * c.height, 0x123456);
    const std::vector<uint32_t> untouched = memory;
    show.Visible().AdoptExternal(memory.data(), stride, c.width, c.height);
    if (c.fits) {
      show.Start(snapshot, 1, 1);
      EXPECT_EQ(show.Visible().Row(0), memory.data()) << c.what;
      EXPECT_TRUE(show.Visible() == snapshot) << c.what;
      continue;
    }
    EXPECT_THROW(show.Start(snapshot, 1, 1), CheckError) << c.what;
    EXPECT_EQ(memory, untouched) << c.what;
    EXPECT_EQ(show.Background().Bounds(), Rect{}) << c.what;
    EXPECT_EQ(show.world().W, 0) << c.what;
  }
}

TEST_F(ShowTest, EveryFrameMovesTheWholePicture) {
  Show show(Settings(0));
  show.Start(Snapshot(40, 30), 1, 1);
  show.Tick();
  EXPECT_TRUE(show.Visible() == Snapshot(40, 30));  // the set-up tick draws nothing
  EXPECT_TRUE(show.Changed().empty());
  // A mark in the background's last column and row reaches the screen with the next frame.
  show.canvas().Background.SetPixel(39, 29, 0x00ABCD);
  show.Tick();
  EXPECT_TRUE(show.Visible() == show.canvas().Background);
  EXPECT_EQ(show.Visible().GetPixel(39, 29), 0x00ABCDu);
  EXPECT_EQ(show.Visible().GetPixel(39, 0), Snapshot(40, 30).GetPixel(39, 0));
  EXPECT_EQ(show.Changed(), (std::vector<Rect>{{0, 0, 40, 30}}));
}

TEST_F(ShowTest, ATickDuringATickChangesNothing) {
  Show show(Settings(2));
  show.Start(Snapshot(40, 30), 1, 1);
  show.Tick();
  show.world().Busy = true;
  show.Tick();
  EXPECT_TRUE(show.Changed().empty());
  EXPECT_EQ(show.world().FrameNo, 1);
}

TEST_F(ShowTest, ASetUpTickWithoutItsPicturesIsNeverRepeated) {
  ShowSettings settings = Settings(3);
  settings.frames_fallback_dir = work_.path();  // holds no frame files either
  Show show(settings);
  show.Start(Snapshot(40, 30), 1, 1);
  for (int32_t attempt = 0; attempt < 2; ++attempt) {
    try {
      show.Tick();
      FAIL() << "the tick went on without its frame files";
    } catch (const FrameFileError& e) {
      EXPECT_NE(std::string(e.what()).find("KADR1.BMP"), std::string::npos) << e.what();
    }
    EXPECT_EQ(show.world().Ships.size(), 3u);  // not a second set of ships
    EXPECT_EQ(show.world().FrameNo, 0);
    EXPECT_FALSE(show.world().Busy);
    EXPECT_TRUE(show.Changed().empty());
  }
}

TEST_F(ShowTest, TheSameSeedPlaysTheSameShow) {
  Show a(Settings(6)), b(Settings(6)), c(Settings(6));
  a.Start(Snapshot(300, 200), 42, 1);
  b.Start(Snapshot(300, 200), 42, 1);
  c.Start(Snapshot(300, 200), 43, 1);
  for (int32_t i = 0; i < 400; ++i) {
    a.Tick();
    b.Tick();
    c.Tick();
  }
  EXPECT_TRUE(a.Visible() == b.Visible());
  EXPECT_FALSE(a.Visible() == c.Visible());
}

}  // namespace
}  // namespace norvello
