#include "common/image_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/output_file.h"

namespace {

// The largest single buffer the decoder may take for the picture at hand, set before each decode: a
// buffer that would grow beyond it (inflated data far beyond the declared picture) fails the decode.
thread_local size_t stb_buffer_cap = SIZE_MAX;

void* StbMalloc(size_t size) {
  return size > stb_buffer_cap ? nullptr : std::malloc(size);
}
void* StbRealloc(void* p, size_t size) {
  return size > stb_buffer_cap ? nullptr : std::realloc(p, size);
}

}  // namespace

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
#define STBI_MALLOC(size) StbMalloc(size)
#define STBI_REALLOC(p, size) StbRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace norvello {
namespace {

std::string Quoted(const std::filesystem::path& file) {
  return "\"" + file.string() + "\"";
}

std::string ReadWholeFile(const std::filesystem::path& file, const ImageLimits& limits) {
  try {
    return ReadFileBounded(file, limits.max_file_bytes);
  } catch (const FileReadError& e) {
    throw ImageFileError("cannot read " + Quoted(file) + ": " + e.what());
  }
}

// The bytes of a file in memory, and the file the messages name.
struct Bytes {
  const std::filesystem::path& file;
  const uint8_t* data;
  size_t size;

  uint32_t U16(size_t at) const { return data[at] | (uint32_t{data[at + 1]} << 8); }
  uint32_t U32(size_t at) const { return U16(at) | (U16(at + 2) << 16); }
  uint32_t U32BigEndian(size_t at) const {
    return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) |
           data[at + 3];
  }
  ImageFileError Error(const std::string& what) const { return ImageFileError(Quoted(file) + " " + what); }
};

bool IsBmp(const Bytes& b) {
  return b.size >= 2 && b.data[0] == 'B' && b.data[1] == 'M';
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const Bytes& b) {
  return b.size >= 8 && std::equal(kPngSignature, kPngSignature + 8, b.data);
}

void CheckSize(const Bytes& b, int64_t width, int64_t height, const ImageLimits& limits) {
  if (width <= 0 || height <= 0) throw b.Error("is not a valid picture: it has no pixels");
  if (width > limits.max_side || height > limits.max_side || width * height > limits.max_pixels)
    throw b.Error("is too large to show: " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels (at most " + std::to_string(limits.max_side) + " on a side and " +
                  std::to_string(limits.max_pixels) + " in all)");
}

// The header's promises, checked before stb reads the pixels: the compression is one stb decodes (the
// field is unsigned; any other value must not pass as "none"), the picture is within the limits, and the
// file holds every row (stb reads zeros past the end of its input, so a cut-off file would load with black
// rows). Returns the picture's width and height.
std::pair<int64_t, int64_t> CheckBmpHeader(const Bytes& b, const ImageLimits& limits) {
  if (b.size < 18) throw b.Error("is truncated: no complete BMP header");
  const uint64_t offset = b.U32(10);
  const uint32_t header = b.U32(14);
  if (b.size < 14 + uint64_t{header}) throw b.Error("is truncated: no complete BMP header");
  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = 0;
  if (header == 12) {
    width = b.U16(18);
    height = b.U16(20);
    bpp = b.U16(24);
  } else if (header == 40 || header == 56 || header == 108 || header == 124) {
    width = static_cast<int32_t>(b.U32(18));
    height = static_cast<int32_t>(b.U32(22));
    bpp = b.U16(28);
    compression = b.U32(30);
  } else {
    throw b.Error("is not a BMP file we can read: its header has " + std::to_string(header) + " bytes");
  }
  // 0: none; 3: bit fields. Run-length and embedded JPEG or PNG pictures are not read.
  if (compression != 0 && compression != 3)
    throw b.Error("is not a BMP file we can read: compression " + std::to_string(compression));
  const int64_t rows = height < 0 ? -height : height;
  CheckSize(b, width, rows, limits);
  const uint64_t row = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
  const uint64_t need = offset + row * static_cast<uint64_t>(rows);
  if (b.size < need)
    throw b.Error("is truncated: " + std::to_string(b.size) + " bytes of " + std::to_string(need));
  return {width, rows};
}

// Walks the chunks before stb does: a chunk longer than the format allows (2^31 - 1 bytes), reaching past
// the end of the file or missing its end chunk is refused here, where stb would fail without a reason or
// read past the end. Empty data chunks are
// valid but add nothing; they are left out of `kept`, because stb copies an empty first one through a
// null pointer. `kept` stays empty when nothing was left out.
void CheckPngChunks(const Bytes& b, std::string& kept) {
  static constexpr uint32_t kMaxChunk = 0x7FFFFFFF;
  size_t at = 8;
  size_t copied = 0;  // of the bytes before `at`, when something was left out
  bool ended = false;
  while (!ended) {
    // stb would read a cut-off chunk, an empty data chunk among them, from the zeros past the end.
    if (b.size - at < 12) throw b.Error("is truncated: it ends inside a chunk or before the end chunk");
    const uint32_t length = b.U32BigEndian(at);
    const std::string type(reinterpret_cast<const char*>(b.data + at + 4), 4);
    const std::string named = std::all_of(type.begin(), type.end(),
                                          [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })
                                  ? "the chunk \"" + type + "\""
                                  : "a chunk";
    if (length > kMaxChunk)
      throw b.Error("is not a valid PNG file: " + named + " declares " + std::to_string(length) + " bytes");
    if (length > b.size - at - 12)
      throw b.Error("is truncated: " + named + " declares " + std::to_string(length) + " bytes, " +
                    std::to_string(b.size - at - 12) + " follow");
    const size_t end = at + 12 + length;
    if (type == "IDAT" && length == 0) {
      kept.append(reinterpret_cast<const char*>(b.data + copied), at - copied);
      copied = end;
    }
    at = end;
    ended = type == "IEND";
  }
  if (copied > 0) kept.append(reinterpret_cast<const char*>(b.data + copied), b.size - copied);
}

Image Decode(const Bytes& b, int64_t width, int64_t height) {
  if (b.size > static_cast<size_t>(INT32_MAX)) throw b.Error("is too large");
  // What the largest buffer of an honest decode needs: the compressed data (grown by doubling), or the
  // pixels at up to 8 bytes each with a filter byte a row, twice over for a buffer grown by doubling.
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  stb_buffer_cap = std::max(2 * b.size, 2 * (8 * pixels + static_cast<size_t>(height))) + (size_t{1} << 16);
  int w = 0, h = 0, comp = 0;
  stbi__g_failure_reason = nullptr;
  stbi_uc* decoded = stbi_load_from_memory(b.data, static_cast<int>(b.size), &w, &h, &comp, 3);
  stb_buffer_cap = SIZE_MAX;
  if (decoded == nullptr) {
    const char* reason = stbi_failure_reason();
    throw ImageFileError(
        "cannot decode " + Quoted(b.file) + ": " +
        (reason != nullptr && reason[0] != '\0' ? reason : "the data is not a valid picture"));
  }
  Image image(w, h);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = image.Row(y);
    const stbi_uc* p = decoded + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x, p += 3) row[x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  stbi_image_free(decoded);
  return image;
}

Image DecodeBmp(const Bytes& b, const ImageLimits& limits) {
  const auto [width, height] = CheckBmpHeader(b, limits);
  return Decode(b, width, height);
}

Image DecodePng(const Bytes& b, const ImageLimits& limits) {
  std::string kept;
  CheckPngChunks(b, kept);
  const Bytes png =
      kept.empty() ? b : Bytes{b.file, reinterpret_cast<const uint8_t*>(kept.data()), kept.size()};
  if (png.size > static_cast<size_t>(INT32_MAX)) throw b.Error("is too large");
  int width = 0, height = 0, comp = 0;
  stbi__g_failure_reason = nullptr;  // a reason left from an earlier file must not stand for this one
  if (!stbi_info_from_memory(png.data, static_cast<int>(png.size), &width, &height, &comp)) {
    const char* reason = stbi_failure_reason();
    throw ImageFileError("cannot decode " + Quoted(b.file) + ": " +
                         (reason != nullptr && reason[0] != '\0' ? reason : "no valid PNG header"));
  }
  CheckSize(b, width, height, limits);
  return Decode(png, width, height);
}

std::string LowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

void AppendToString(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

Image LoadBmpFile(const std::filesystem::path& file, const ImageLimits& limits) {
  const std::string bytes = ReadWholeFile(file, limits);
  const Bytes b{file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  if (!IsBmp(b)) throw b.Error("is not a BMP file");
  return DecodeBmp(b, limits);
}

Image LoadImageFile(const std::filesystem::path& file, const ImageLimits& limits) {
  const std::string bytes = ReadWholeFile(file, limits);
  return DecodeImageBytes(file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), limits);
}

Image DecodeImageBytes(const std::filesystem::path& name, const uint8_t* bytes, size_t size,
                       const ImageLimits& limits) {
  const Bytes b{name, bytes, size};
  if (IsBmp(b)) return DecodeBmp(b, limits);
  if (IsPng(b)) return DecodePng(b, limits);
  throw b.Error("is neither a BMP nor a PNG file");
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
  // Encoded whole first, so that the file is written in one go and is never left half-made.
  std::string encoded;
  const int ok = ext == ".png" ? stbi_write_png_to_func(AppendToString, &encoded, w, h, 3, rgb.data(), w * 3)
                               : stbi_write_bmp_to_func(AppendToString, &encoded, w, h, 3, rgb.data());
  if (!ok) throw ImageFileError("cannot write " + Quoted(file) + ": the picture could not be encoded");
  try {
    OutputFile out(file);
    out.Write(encoded);
    out.Commit();
  } catch (const OutputFileError& e) {
    throw ImageFileError(e.what());
  }
}

}  // namespace norvello
