// Picture files: the BMP variants that must load, PNG, writing by extension, and errors that name the file.
#include "common/image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/bmp_bytes.h"
#include "common/png_bytes.h"

namespace norvello {
namespace {

using testing::BmpBytes;
using testing::PngChunk;
using testing::PngEnd;
using testing::PngRows;
using testing::PngStart;
using testing::Put32;
using testing::ScratchDir;
using testing::WriteBytes;
using testing::ZlibStored;
using testing::ZlibZeroRuns;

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
  // A pipe with no writer would block an ordinary open for ever.
  ASSERT_EQ(::mkfifo(File("pipe.bmp").c_str(), 0600), 0);

  for (const char* name : {"missing.bmp", "cut.bmp", "header_only.bmp", "text.bmp", "empty.bmp", "real.png",
                           "folder.bmp", "pipe.bmp"}) {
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

// A BMP whose header field at `at` (a 32-bit little-endian word) says `value`.
std::string BmpWith(size_t at, uint32_t value, std::string bmp = BmpBytes(3, 2, 24, kPixels)) {
  std::string word;
  Put32(word, value);
  return bmp.replace(at, 4, word);
}

constexpr size_t kBmpWidth = 18, kBmpHeight = 22, kBmpCompression = 30, kBmpHeaderSize = 14;

// A 3 x 2 PNG of kPixels, its image data in the chunks given (empty ones included).
std::string PngOf(const std::vector<std::string>& data_chunks) {
  std::string png = PngStart(3, 2);
  for (const std::string& data : data_chunks) png += PngChunk("IDAT", data);
  return png + PngEnd();
}

TEST_F(ImageIoTest, HeadersThatPromiseWhatTheFileCannotHoldAreRefusedWithTheReason) {
  const std::string zlib = ZlibStored(PngRows(3, 2, kPixels));
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      // A length no chunk may have: stb failed without a reason, and the message took a null pointer.
      {"chunk_2GiB.png", PngStart(3, 2) + PngChunk("IDAT", zlib, 0x80000000) + PngEnd(),
       "the chunk \"IDAT\" declares 2147483648 bytes"},
      {"chunk_4GiB.png", PngStart(3, 2) + PngChunk("IDAT", "", 0xFFFFFFFF), "declares 4294967295 bytes"},
      {"chunk_past_end.png", PngStart(3, 2) + PngChunk("IDAT", zlib, zlib.size() + 100) + PngEnd(),
       "is truncated"},
      {"no_data.png", PngStart(3, 2) + PngEnd(), "cannot decode"},
      // An empty data chunk cut off before its checksum: stb copied it through a null pointer.
      {"cut_empty_chunk.png", PngStart(3, 2) + PngChunk("IDAT", "").substr(0, 8) + "xB", "is truncated"},
      {"no_end.png", PngStart(3, 2) + PngChunk("IDAT", zlib), "is truncated"},
      // The compression field is unsigned: 2^31 and more passed as "none" and skipped the length check.
      {"compression_2^31.bmp", BmpWith(kBmpCompression, 0x80000000), "compression 2147483648"},
      {"compression_max.bmp", BmpWith(kBmpCompression, 0xFFFFFFFF), "compression 4294967295"},
      {"run_length.bmp", BmpWith(kBmpCompression, 1), "compression 1"},
      {"embedded_png.bmp", BmpWith(kBmpCompression, 5), "compression 5"},
      // 118 bytes that claimed 30000 x 30000 pixels: some 2.7 GB and tens of seconds in the decoder.
      {"huge_118_bytes.bmp",
       BmpWith(kBmpCompression, 0x80000000,
               BmpWith(kBmpHeight, 30000, BmpWith(kBmpWidth, 30000, BmpBytes(3, 2, 24, kPixels)))),
       "compression 2147483648"},
      {"huge_uncompressed.bmp", BmpWith(kBmpHeight, 30000, BmpWith(kBmpWidth, 30000)), "too large to show"},
      {"header_64.bmp", BmpWith(kBmpHeaderSize, 64), "its header has 64 bytes"},
      {"no_columns.bmp", BmpWith(kBmpWidth, 0), "it has no pixels"},
      {"negative_width.bmp", BmpWith(kBmpWidth, 0xFFFFFFFD), "it has no pixels"},
      {"rows_missing.bmp", BmpWith(kBmpHeight, 0x7FFFFFFF), "too large to show"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(c.name), c.bytes);
    const std::string message = MessageOf([&] { LoadImageFile(File(c.name)); });
    EXPECT_NE(message.find(File(c.name).string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(message.find("(null)"), std::string::npos) << message;
  }
}

TEST_F(ImageIoTest, AnEmptyDataChunkAddsNothing) {
  // Valid PNG; stb copied an empty first one through a null pointer.
  const std::string zlib = ZlibStored(PngRows(3, 2, kPixels));
  for (const auto& chunks : {std::vector<std::string>{"", zlib}, std::vector<std::string>{"", "", zlib, ""},
                             std::vector<std::string>{zlib.substr(0, 7), "", zlib.substr(7)}}) {
    SCOPED_TRACE(chunks.size());
    WriteBytes(File("empty_chunk.png"), PngOf(chunks));
    ExpectPixels(LoadImageFile(File("empty_chunk.png")));
  }
}

TEST_F(ImageIoTest, PicturesBeyondTheLimitsAreRefusedBeforeDecoding) {
  constexpr ImageLimits kSmall{4, 12, 1 << 20};
  const struct {
    int32_t width, height;
    bool loads;
  } cases[] = {{4, 3, true}, {3, 4, true}, {1, 1, true}, {5, 1, false}, {1, 5, false}, {4, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::vector<Color> pixels(static_cast<size_t>(c.width) * c.height, 0x123456);
    WriteBytes(File("p.bmp"), BmpBytes(c.width, c.height, 24, pixels));
    WriteBytes(File("p.png"), PngStart(c.width, c.height) +
                                  PngChunk("IDAT", ZlibStored(PngRows(c.width, c.height, pixels))) +
                                  PngEnd());
    for (const char* name : {"p.bmp", "p.png"}) {
      SCOPED_TRACE(name);
      if (c.loads) {
        EXPECT_EQ(LoadImageFile(File(name), kSmall).GetPixel(c.width - 1, c.height - 1), 0x123456u);
      } else {
        const std::string message = MessageOf([&] { LoadImageFile(File(name), kSmall); });
        EXPECT_NE(message.find(File(name).string() + "\" is too large to show"), std::string::npos)
            << message;
      }
    }
  }
  // A header of 16384 x 16384 pixels: 1.8 GB decoded from a small file. Refused from its header alone.
  WriteBytes(File("wide.png"),
             PngStart(16384, 16384) + PngChunk("IDAT", ZlibStored(std::string(1000, '\0'))) + PngEnd());
  EXPECT_NE(MessageOf([&] { LoadImageFile(File("wide.png")); }).find("16384 x 16384 pixels"),
            std::string::npos);
  // Frame files are far smaller than pictures of the screen.
  const std::vector<Color> row(1025, 0x010101);
  WriteBytes(File("frame.bmp"), BmpBytes(1025, 1, 24, row));
  EXPECT_EQ(LoadBmpFile(File("frame.bmp")).Width(), 1025);
  EXPECT_NE(MessageOf([&] { LoadBmpFile(File("frame.bmp"), kFrameFileLimits); }).find("too large to show"),
            std::string::npos);
}

TEST_F(ImageIoTest, DataThatInflatesFarBeyondItsPictureIsRefused) {
  // 86 black pixels are one row of 259 bytes: one run of 258 zeros after the filter byte.
  const auto png = [](size_t runs) {
    return PngStart(86, 1) + PngChunk("IDAT", ZlibZeroRuns(runs)) + PngEnd();
  };
  WriteBytes(File("honest.png"), png(1));
  const Image honest = LoadImageFile(File("honest.png"));
  EXPECT_EQ(honest.Width(), 86);
  EXPECT_EQ(honest.GetPixel(85, 0), kBlack);
  // About 10 MB from 65 kB: the decoder's buffer may not grow past what the header's picture needs.
  WriteBytes(File("bomb.png"), png(40000));
  const std::string message = MessageOf([&] { LoadImageFile(File("bomb.png")); });
  EXPECT_NE(message.find(File("bomb.png").string() + "\": outofmem"), std::string::npos) << message;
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
