// Draws Korvane's pictures at build time:
//   korvane_assetgen SHEET_CPP FRAMES_DIR [SHEET_PNG [ICON_ICO]]
// SHEET_CPP receives the ship sheet as source code, FRAMES_DIR the frame files "KADR1.BMP".."KADR10.BMP"
// and "CRATER1.BMP".."CRATER4.BMP"; SHEET_PNG, when given, a picture of the sheet to look at; ICON_ICO
// the programs' icon (16, 32, 48 and 256 pixels).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/image_file.h"
#include "tools/art.h"

namespace {

using norvello::Image;

// The sheet's size as Korvane declares it (show/ship_sheet_data.h); the generated source states it
// again, so a mismatch fails to compile there.
constexpr int32_t kSheetWidth = 320;
constexpr int32_t kSheetHeight = 528;

void WriteSheetSource(const std::filesystem::path& file, const Image& sheet) {
  if (sheet.Width() != kSheetWidth || sheet.Height() != kSheetHeight)
    throw std::runtime_error("the sheet has the wrong size");
  const std::filesystem::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::trunc);
    out << "// Drawn by korvane_assetgen at build time.\n"
           "#include <cstdint>\n\n"
           "namespace norvello {\n\n"
           "extern const uint32_t kShipSheetPixels["
        << kSheetWidth << " * " << kSheetHeight << "];\n"
        << "const uint32_t kShipSheetPixels[" << kSheetWidth << " * " << kSheetHeight << "] = {\n";
    char word[16];
    for (int32_t y = 0; y < sheet.Height(); ++y) {
      for (int32_t x = 0; x < sheet.Width(); ++x) {
        const uint32_t v = sheet.GetPixel(x, y);
        std::snprintf(word, sizeof word, v == 0 ? "0," : "0x%x,", v);
        out << word;
        if (x % 32 == 31) out << '\n';
      }
    }
    out << "};\n\n}  // namespace norvello\n";
    if (!out) throw std::runtime_error("cannot write " + part.string());
  }
  std::filesystem::rename(part, file);
}

void WriteIcon(const std::filesystem::path& file) {
  std::vector<norvello::art::IconPicture> pictures;
  for (const int32_t size : {16, 32, 48, 256}) pictures.push_back(norvello::art::DrawIcon(size));
  const std::string bytes = norvello::art::EncodeIco(pictures);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: korvane_assetgen SHEET_CPP FRAMES_DIR [SHEET_PNG [ICON_ICO]]\n");
    return 2;
  }
  try {
    const Image sheet = norvello::art::DrawShipSheet();
    WriteSheetSource(argv[1], sheet);
    if (argc >= 4) norvello::SaveImageFile(argv[3], sheet);
    if (argc == 5) WriteIcon(argv[4]);
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    for (int32_t n = 1; n <= 10; ++n)
      norvello::SaveImageFile(dir / ("KADR" + std::to_string(n) + ".BMP"),
                              norvello::art::DrawExplosionFrame(n));
    for (int32_t n = 1; n <= 4; ++n)
      norvello::SaveImageFile(dir / ("CRATER" + std::to_string(n) + ".BMP"), norvello::art::DrawCrater(n));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvane_assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
