/*
 * Fills the images that the show draws its sprites from. PrepareSpriteImages sizes the strips and
 * unpacks the ship sheet from the program's own pixel table; LoadFrameFiles then reads the
 * numbered bitmaps one by one into FileScratch and copies each into its slot of a strip. The
 * strips need their size before frames are copied into them, so the preparation comes first.
 */
#include "show/sprites.h"

#include <system_error>

#include "common/image_file.h"
#include "show/ship_sheet_data.h"
#include "show/show_port.h"

namespace norvello {

Image BuiltInShipSheet() {
  Image sheet(kShipSheetWidth, kShipSheetHeight);
  for (int32_t y = 0; y < kShipSheetHeight; ++y)
    for (int32_t x = 0; x < kShipSheetWidth; ++x)
      sheet.SetPixel(x, y, kShipSheetPixels[static_cast<size_t>(y) * kShipSheetWidth + x]);
  return sheet;
}

void PrepareSpriteImages(SpriteImages& sprites) {
  sprites.FileScratch.SetSize(64, 64);
  sprites.ExplosionStrip.SetSize(sprites.ExpFrameCount * 64, 64);
  sprites.CraterStrip.SetSize(192, 48);
  sprites.ShipSheet = BuiltInShipSheet();
}

std::filesystem::path FindFrameFile(const std::string& name, const std::filesystem::path& fallback_dir) {
  std::error_code ec;
  // A failed lookup counts as "not there", as the error code keeps exists() from throwing. The
  // fallback path is returned unchecked; if the file is missing there too, loading it reports
  // that.
  if (std::filesystem::exists(name, ec) || fallback_dir.empty()) return name;
  return fallback_dir / name;
}

namespace {

// The frame file `name` into FileScratch.
void LoadFrameFile(SpriteImages& sprites, const std::string& name,
                   const std::filesystem::path& fallback_dir) {
  const std::filesystem::path file = FindFrameFile(name, fallback_dir);
  try {
    // FileScratch takes the size of the loaded file, so it need not stay 64 x 64; CopyFrame relies
    // on GetPixel for the missing part.
    sprites.FileScratch = LoadBmpFile(file, kFrameFileLimits);
  } catch (const ImageFileError& e) {
    const std::string where = file == name ? "" : " (nor is it in the working folder)";
    throw FrameFileError(std::string("cannot load the frame file \"") + name + "\": " + e.what() + where);
  }
}

// Pixel by pixel: outside a smaller FileScratch GetPixel gives black.
void CopyFrame(const Image& scratch, Image& strip, int32_t left, int32_t size) {
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) strip.SetPixel(left + x, y, scratch.GetPixel(x, y));
}

}  // namespace

void LoadFrameFiles(SpriteImages& sprites, const std::filesystem::path& fallback_dir) {
  for (int32_t n = 1; n <= 10; ++n) {
    LoadFrameFile(sprites, "KADR" + std::to_string(n) + ".BMP", fallback_dir);
    // Files count from 1 and slots from 0: KADR3.BMP fills columns 128 to 191.
    CopyFrame(sprites.FileScratch, sprites.ExplosionStrip, 64 * (n - 1), 64);
  }
  for (int32_t n = 1; n <= 4; ++n) {
    LoadFrameFile(sprites, "CRATER" + std::to_string(n) + ".BMP", fallback_dir);
    CopyFrame(sprites.FileScratch, sprites.CraterStrip, 48 * (n - 1), 48);
  }
}

}  // namespace norvello
