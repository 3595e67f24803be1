#include "common/image_file.h"

#include "common/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// The one definition of the stb decoders and encoders in any program of ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace norvello {
namespace {

std::string Quoted(const std::filesystem::path& file) {
  return "\"" + file.string() + "\"";
}

// Larger than any picture we read (an uncompressed 8K BMP is about 130 MiB).
constexpr std::uintmax_t kMaxImageFileBytes = std::uintmax_t{256} << 20;

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& file) {
  try {
    const std::string bytes = ReadFileBounded(file, kMaxImageFileBytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  } catch (const FileReadError& e) {
    throw ImageFileError("cannot read " + Quoted(file) + ": " + e.what());
  }
}

uint32_t U16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (uint32_t{b[at + 1]} << 8);
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

bool IsBmp(const std::vector<uint8_t>& b) {
  return b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
}

// stb reads zeros past the end of its input, so a cut-off file would load with black rows; the header
// tells how long the file must be.
void CheckBmpComplete(const std::filesystem::path& file, const std::vector<uint8_t>& b) {
  if (b.size() < 18) throw ImageFileError(Quoted(file) + " is truncated: no complete BMP header");
  const uint64_t offset = U32(b, 10);
  const uint32_t header = U32(b, 14);
  if (b.size() < 14 + uint64_t{header})
    throw ImageFileError(Quoted(file) + " is truncated: no complete BMP header");
  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = 0;
  if (header == 12) {
    width = U16(b, 18);
    height = U16(b, 20);
    bpp = U16(b, 24);
  } else if (header >= 40) {
    width = static_cast<int32_t>(U32(b, 18));
    height = static_cast<int32_t>(U32(b, 22));
    bpp = U16(b, 28);
    compression = U32(b, 30);
  } else {
    return;  // stb names the unknown header
  }
  if (width <= 0 || height == 0)
    throw ImageFileError(Quoted(file) + " is not a valid BMP file: it has no pixels");
  if (compression != 0 && compression != 3) return;  // stb refuses compressed files itself
  const uint64_t row = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
  const uint64_t need = offset + row * static_cast<uint64_t>(height < 0 ? -height : height);
  if (b.size() < need)
    throw ImageFileError(Quoted(file) + " is truncated: " + std::to_string(b.size()) + " bytes of " +
                         std::to_string(need));
}

Image Decode(const std::filesystem::path& file, const std::vector<uint8_t>& b) {
  if (b.size() > static_cast<size_t>(INT32_MAX)) throw ImageFileError(Quoted(file) + " is too large");
  int w = 0, h = 0, comp = 0;
  stbi_uc* pixels = stbi_load_from_memory(b.data(), static_cast<int>(b.size()), &w, &h, &comp, 3);
  if (pixels == nullptr) throw ImageFileError("cannot decode " + Quoted(file) + ": " + stbi_failure_reason());
  Image image(w, h);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = image.Row(y);
    const stbi_uc* p = pixels + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x, p += 3) row[x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  stbi_image_free(pixels);
  return image;
}

std::string LowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

void WriteToStream(void* context, void* data, int size) {
  static_cast<std::ofstream*>(context)->write(static_cast<const char*>(data), size);
}

}  // namespace

Image LoadBmpFile(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = ReadWholeFile(file);
  if (!IsBmp(bytes)) throw ImageFileError(Quoted(file) + " is not a BMP file");
  CheckBmpComplete(file, bytes);
  return Decode(file, bytes);
}

Image LoadImageFile(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = ReadWholeFile(file);
  if (IsBmp(bytes)) {
    CheckBmpComplete(file, bytes);
    return Decode(file, bytes);
  }
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kPngSignature, kPngSignature + 8, bytes.begin()))
    throw ImageFileError(Quoted(file) + " is neither a BMP nor a PNG file");
  return Decode(file, bytes);
}

bool IsSavableImageName(const std::filesystem::path& file) {
  const std::string ext = LowerExtension(file);
  return ext == ".png" || ext == ".bmp";
}

void SaveImageFile(const std::filesystem::path& file, const Image& image) {
  const std::string ext = LowerExtension(file);
  if (ext != ".png" && ext != ".bmp")
    throw ImageFileError("cannot write " + Quoted(file) + ": the name must end in .png or .bmp");
  const int w = image.Width(), h = image.Height();
  if (w <= 0 || h <= 0) throw ImageFileError("cannot write " + Quoted(file) + ": the picture is empty");
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = image.Row(y);
    uint8_t* p = rgb.data() + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x, p += 3) {
      p[0] = static_cast<uint8_t>(row[x] >> 16);
      p[1] = static_cast<uint8_t>(row[x] >> 8);
      p[2] = static_cast<uint8_t>(row[x]);
    }
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw ImageFileError("cannot write " + Quoted(file) + ": " + std::strerror(errno));
  const int ok = ext == ".png" ? stbi_write_png_to_func(WriteToStream, &out, w, h, 3, rgb.data(), w * 3)
                               : stbi_write_bmp_to_func(WriteToStream, &out, w, h, 3, rgb.data());
  out.close();
  if (!ok || !out) throw ImageFileError("cannot write " + Quoted(file));
}

}  // namespace norvello
