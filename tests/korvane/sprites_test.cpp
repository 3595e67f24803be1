// The sprite images of a show and the loading of the frame files into the explosion and crater strips.
#include "show/sprites.h"

#include <gtest/gtest.h>

#include <string>

#include "show/show.h"
#include "korvane_support.h"

namespace norvello {
namespace {

using testing::Filled;
using testing::ScratchDir;
using testing::WorkingDir;
using testing::WriteBmp;

// Frame file n of a kind gets its own colour, and a marker colour in its top-left pixel.
Color FileColour(int32_t n) {
  // For the numbers used here, 1 to 24, no byte carries into the next: 24 gives 0x183048. So each
  // file has a distinct colour whose top byte stays below 0x80.
  return 0x010203u * static_cast<uint32_t>(n);
}
Color Marker(int32_t n) {
  // The 0x80 in the top byte is out of reach of FileColour for these numbers, so a marker can't be
  // mistaken for a fill colour. It shows that a file's first pixel lands at its frame's first
  // column, unflipped and unshifted.
  return 0x800000u | static_cast<uint32_t>(n);
}

// Writes a complete set of ten explosion and four crater files. Tests then overwrite or remove
// single files to set up their case, so this call has to come first.
void WriteFrameFiles(const std::filesystem::path& dir, int32_t exp_size = 64, int32_t crater_size = 48) {
  for (int32_t n = 1; n <= 10; ++n)
    WriteBmp(dir / ("KADR" + std::to_string(n) + ".BMP"), exp_size, exp_size,
             Filled(exp_size, exp_size, FileColour(n), Marker(n)));
  // Craters use numbers 21 to 24, so a crater file loaded into an explosion frame, or the reverse,
  // would show as a wrong colour.
  for (int32_t n = 1; n <= 4; ++n)
    WriteBmp(dir / ("CRATER" + std::to_string(n) + ".BMP"), crater_size, crater_size,
             Filled(crater_size, crater_size, FileColour(20 + n), Marker(20 + n)));
}

// Turns a failed load into its message, so tests can search it for the file's name. Only
// FrameFileError is caught; any other exception escapes and fails the test. A load that succeeds
// gives a text without a file name, which fails those searches too.
std::string ErrorOf(SpriteImages& sprites, const std::filesystem::path& fallback) {
  try {
    LoadFrameFiles(sprites, fallback);
  } catch (const FrameFileError& e) {
    return e.what();
  }
  return "(no error)";
}

class SpritesTest : public ::testing::Test {
 protected:
  // The strips get their sizes and their initial white before each test; the tests rely on that
  // white to tell frames that were never loaded.
  SpritesTest() { PrepareSpriteImages(sprites_); }

  SpriteImages sprites_;
  ScratchDir work_;      // the working folder
  ScratchDir fallback_;  // the program's folder
};

TEST_F(SpritesTest, PrepareSizesTheImagesAndCarriesTheSheet) {
  EXPECT_EQ(sprites_.FileScratch.Bounds(), (Rect{0, 0, 64, 64}));
  EXPECT_EQ(sprites_.ExplosionStrip.Bounds(), (Rect{0, 0, 3200, 64}));
  EXPECT_EQ(sprites_.CraterStrip.Bounds(), (Rect{0, 0, 192, 48}));
  EXPECT_TRUE(sprites_.ShipSheet == BuiltInShipSheet());
  // 12 frames of 64 pixels make 768; the second call must resize images that already exist.
  sprites_.ExpFrameCount = 12;  // the strip follows ExpFrameCount, whatever the ship count
  PrepareSpriteImages(sprites_);
  EXPECT_EQ(sprites_.ExplosionStrip.Width(), 768);
}

TEST_F(SpritesTest, EachFileFillsItsOwnFrameOfTheStrip) {
  WriteFrameFiles(work_.path());
  const WorkingDir cwd(work_.path());
  LoadFrameFiles(sprites_, fallback_.path());
  for (int32_t n = 1; n <= 10; ++n) {
    // Files count from 1 but frames start at column 0: file 10 covers columns 576 to 639.
    const int32_t left = 64 * (n - 1);
    EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(left, 0), Marker(n)) << n;
    EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(left + 1, 0), FileColour(n)) << n;
    EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(left + 63, 63), FileColour(n)) << n;
  }
  // File 10 ends at column 639; the rest of the strip is never filled.
  EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(575, 10), FileColour(9));
  EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(576, 10), FileColour(10));
  EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(639, 10), FileColour(10));
  EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(640, 10), kWhite);
  for (int32_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(sprites_.CraterStrip.GetPixel(48 * (n - 1), 0), Marker(20 + n)) << n;
    EXPECT_EQ(sprites_.CraterStrip.GetPixel(48 * (n - 1) + 47, 47), FileColour(20 + n)) << n;
  }
  // Columns 143 and 144 are the two sides of the border between craters 3 and 4, as 3 * 48 = 144.
  EXPECT_EQ(sprites_.CraterStrip.GetPixel(143, 5), FileColour(23));
  EXPECT_EQ(sprites_.CraterStrip.GetPixel(144, 5), FileColour(24));
  EXPECT_EQ(sprites_.CraterStrip.GetPixel(191, 5), FileColour(24));
}

TEST_F(SpritesTest, OnlyTheTopLeftOfALargerFileIsUsedAndASmallerOneIsBlackBeyond) {
  WriteFrameFiles(work_.path());
  // KADR3: the frame's 64 x 64 in one colour, everything right of and below it in another.
  std::vector<Color> large(80 * 70, 0x00AA00);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) large[y * 80 + x] = 0x0000AA;
  WriteBmp(work_.path() / "KADR3.BMP", 80, 70, large);
  WriteBmp(work_.path() / "CRATER2.BMP", 10, 5, Filled(10, 5, 0x333333, 0x333333));
  const WorkingDir cwd(work_.path());
  LoadFrameFiles(sprites_, fallback_.path());
  // File 3 fills columns 128 to 191. A single 0x00AA00 here would mean that the file was shrunk to
  // fit or read from the wrong corner.
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x)
      ASSERT_EQ(sprites_.ExplosionStrip.GetPixel(128 + x, y), 0x0000AAu) << x << "," << y;
  EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(192, 0), Marker(4));
  // Crater 2 starts at column 48 and its file is 10 x 5, so (9, 4) is its last pixel. Beyond it
  // the frame must be black rather than the strip's initial white.
  EXPECT_EQ(sprites_.CraterStrip.GetPixel(48 + 9, 4), 0x333333u);
  EXPECT_EQ(sprites_.CraterStrip.GetPixel(48 + 10, 4), kBlack);
  EXPECT_EQ(sprites_.CraterStrip.GetPixel(48 + 9, 5), kBlack);
  EXPECT_EQ(sprites_.CraterStrip.GetPixel(48 + 47, 47), kBlack);
}

TEST_F(SpritesTest, TheWorkingFolderComesFirstThenTheProgramsFolder) {
  WriteFrameFiles(fallback_.path());
  // Only one file is in the working folder, so the choice of folder has to be made for each file,
  // not once for the whole set.
  WriteBmp(work_.path() / "KADR2.BMP", 64, 64, Filled(64, 64, 0x445566, 0x445566));
  const WorkingDir cwd(work_.path());
  LoadFrameFiles(sprites_, fallback_.path());
  EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(64 + 5, 5), 0x445566u);  // from the working folder
  EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(5, 5), FileColour(1));   // the rest from the program's folder
  EXPECT_EQ(sprites_.CraterStrip.GetPixel(150, 5), FileColour(24));
}

TEST_F(SpritesTest, TheFirstBadFileStopsTheLoadAndIsNamed) {
  WriteFrameFiles(work_.path());
  // The fallback folder is empty here, so KADR5 is found in neither place.
  std::filesystem::remove(work_.path() / "KADR5.BMP");
  const WorkingDir cwd(work_.path());
  const std::string message = ErrorOf(sprites_, fallback_.path());
  EXPECT_NE(message.find("KADR5.BMP"), std::string::npos) << message;
  // Frames loaded before the failure stay in the strip: file 4 starts at column 192. File 6, at
  // column 320, and the craters, which load after the explosions, keep the initial white.
  EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(64 * 3 + 5, 5), FileColour(4));  // loaded before the error
  EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(64 * 5 + 5, 5), kWhite);         // never reached
  EXPECT_EQ(sprites_.CraterStrip.GetPixel(5, 5), kWhite);
}

TEST_F(SpritesTest, AFileThatIsNotAWholeBmpIsAnError) {
  WriteFrameFiles(work_.path());
  const std::string bmp = testing::ReadBytes(work_.path() / "CRATER3.BMP");
  // Two files are bad at once. The half file still begins like a bitmap and the other doesn't, and
  // the message must name the earlier one, CRATER3.
  testing::WriteBytes(work_.path() / "CRATER3.BMP", bmp.substr(0, bmp.size() / 2));
  testing::WriteBytes(work_.path() / "CRATER4.BMP", "not a bitmap");
  const WorkingDir cwd(work_.path());
  const std::string message = ErrorOf(sprites_, fallback_.path());
  EXPECT_NE(message.find("CRATER3.BMP"), std::string::npos) << message;
  EXPECT_NE(message.find("truncated"), std::string::npos) << message;
  // With CRATER3 whole again, the next load gets as far as CRATER4. It also shows that a load can
  // be repeated on the same images after a failure.
  testing::WriteBytes(work_.path() / "CRATER3.BMP", bmp);
  EXPECT_NE(ErrorOf(sprites_, fallback_.path()).find("CRATER4.BMP"), std::string::npos);
  // Far larger than a frame: refused from its header, before any pixel is decoded.
  WriteBmp(work_.path() / "CRATER4.BMP", 2000, 1, Filled(2000, 1, 0x010101, 0x010101));
  const std::string large = ErrorOf(sprites_, fallback_.path());
  EXPECT_NE(large.find("CRATER4.BMP\" is too large to show"), std::string::npos) << large;
}

TEST_F(SpritesTest, TheFramesAsBuiltLoadFromTheProgramsFolder) {
  // The working folder is empty, so all the files come from KORVANE_DIR.
  const WorkingDir cwd(work_.path());
  LoadFrameFiles(sprites_, KORVANE_DIR);
  // Drawn on black, each with something in it; the craters dim, since they are ORed into the desktop.
  auto lit = [](const Image& strip, int32_t left, int32_t size) {
    int32_t count = 0;
    for (int32_t y = 0; y < size; ++y)
      for (int32_t x = 0; x < size; ++x) count += strip.GetPixel(left + x, y) != kBlack;
    return count;
  };
  // Frames count from 0 in these loops, unlike the file numbers above.
  for (int32_t n = 0; n < 10; ++n) {
    EXPECT_EQ(sprites_.ExplosionStrip.GetPixel(64 * n, 0), kBlack);
    EXPECT_GT(lit(sprites_.ExplosionStrip, 64 * n, 64), 20) << n;
  }
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(sprites_.CraterStrip.GetPixel(48 * k, 0), kBlack);
    EXPECT_GT(lit(sprites_.CraterStrip, 48 * k, 48), 200) << k;
    // No channel may have its top bit set, so each is at most 0x7F. ORed into a black desktop
    // pixel, a crater gives at most 0x7F7F7F.
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 48; ++x) ASSERT_EQ(sprites_.CraterStrip.GetPixel(48 * k + x, y) & 0x808080, 0u);
  }
}

}  // namespace
}  // namespace norvello
