// Picture files: the BMP variants that must load, PNG, writing by extension, and errors that name the file.
#include "common/image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/bmp_bytes.h"

namespace norvello {
namespace {

using testing::BmpBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// Three columns (a row of 9 or 12 bytes needs padding) and two rows that differ, so that a flipped or
// shifted decode shows.
const std::vector<Color> kPixels = {0x0000FF, 0x00FF00, 0xFF0000,   // red, green, blue
                                    0x123456, 0xFFFFFF, 0x080808};  // a mix, white, near-black

void ExpectPixels(const Image& image) {
  ASSERT_EQ(image.Width(), 3);
  ASSERT_EQ(image.Height(), 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(image.GetPixel(x, y), kPixels[y * 3 + x]) << x << "," << y;
}

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ImageFileError& e) {
    return e.what();
  }
  return "(no error)";
}

class ImageIoTest : public ::testing::Test {
 protected:
  std::filesystem::path File(const std::string& name) const { return dir_.path() / name; }
  ScratchDir dir_;
};

TEST_F(ImageIoTest, BmpVariantsAllLoad) {
  const struct {
    const char* name;
    int32_t height;
    int32_t bpp;
    uint8_t alpha;
  } cases[] = {
      {"palette8_bottom_up", 2, 8, 0}, {"palette8_top_down", -2, 8, 0}, {"rgb24_bottom_up", 2, 24, 0},
      {"rgb24_top_down", -2, 24, 0},   {"rgb32_no_alpha", 2, 32, 0},    {"rgb32_opaque", 2, 32, 255},
      {"rgb32_top_down", -2, 32, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = File(std::string(c.name) + ".bmp");
    WriteBytes(file, BmpBytes(3, c.height, c.bpp, kPixels, c.alpha));
    ExpectPixels(LoadBmpFile(file));
    ExpectPixels(LoadImageFile(file));
  }
}

TEST_F(ImageIoTest, WrittenFilesReadBackByTheirExtension) {
  Image image(3, 2);
  for (int32_t i = 0; i < 6; ++i) image.SetPixel(i % 3, i / 3, kPixels[i]);
  for (const char* name : {"a.png", "b.bmp", "c.PNG", "d.Bmp"}) {
    SCOPED_TRACE(name);
    SaveImageFile(File(name), image);
    ExpectPixels(LoadImageFile(File(name)));
  }
  // The extension chose the format, not the other way round.
  EXPECT_EQ(testing::ReadBytes(File("a.png")).substr(1, 3), "PNG");
  EXPECT_EQ(testing::ReadBytes(File("b.bmp")).substr(0, 2), "BM");
  ExpectPixels(LoadBmpFile(File("b.bmp")));
}

TEST_F(ImageIoTest, ErrorsNameTheFile) {
  const std::string bmp = BmpBytes(3, 2, 24, kPixels);
  WriteBytes(File("cut.bmp"), bmp.substr(0, bmp.size() - 1));
  WriteBytes(File("header_only.bmp"), bmp.substr(0, 30));
  WriteBytes(File("text.bmp"), "this is not a picture");
  WriteBytes(File("empty.bmp"), "");
  Image image(3, 2);
  SaveImageFile(File("real.png"), image);
  std::filesystem::create_directory(File("folder.bmp"));
  std::vector<const char*> names = {"missing.bmp", "cut.bmp",  "header_only.bmp", "text.bmp",
                                    "empty.bmp",   "real.png", "folder.bmp"};
#ifndef _WIN32
  // A pipe with no writer would block an ordinary open for ever.
  ASSERT_EQ(::mkfifo(File("pipe.bmp").c_str(), 0600), 0);
  names.push_back("pipe.bmp");
#endif

  for (const char* name : names) {
    const std::string message = MessageOf([&] { LoadBmpFile(File(name)); });
    EXPECT_NE(message.find(File(name).string()), std::string::npos) << name << ": " << message;
  }
  // Loading any picture still refuses what is neither BMP nor PNG, and a cut-off BMP.
  for (const char* name : {"missing.bmp", "cut.bmp", "text.bmp"}) {
    const std::string message = MessageOf([&] { LoadImageFile(File(name)); });
    EXPECT_NE(message.find(File(name).string()), std::string::npos) << name << ": " << message;
  }
  EXPECT_NE(MessageOf([&] { LoadBmpFile(File("cut.bmp")); }).find("truncated"), std::string::npos);
  EXPECT_EQ(LoadImageFile(File("real.png")).Width(), 3);
}

TEST_F(ImageIoTest, WritingRefusesUnknownExtensionsAndUnwritablePlaces) {
  const Image image(2, 2);
  for (const auto& file : {File("frame.gif"), File("frame"), File("no/such/folder/frame.png")}) {
    const std::string message = MessageOf([&] { SaveImageFile(file, image); });
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  }
  EXPECT_TRUE(IsSavableImageName("x.PNG"));
  EXPECT_FALSE(IsSavableImageName("x.jpg"));
}

}  // namespace
}  // namespace norvello
