// Reading and writing pictures: BMP and PNG through stb_image.
//
// Every loader refuses, before decoding, a picture larger than its caller can use (ImageLimits): a small
// file may declare gigabytes of pixels, and a screen saver that spends them keeps the screen grabbed.
// Two bounds are given here:
//  - kPictureLimits, for a whole-screen picture: at most 16384 pixels on a side and 2^25 (33,554,432)
//    pixels, which holds an 8K screen (7680 x 4320) or a wide row of smaller ones; decoding one takes at
//    most about 7 bytes a pixel (stb's 3 and our image's 4), some 224 MiB. Files up to 256 MiB.
//  - kFrameFileLimits, for the explosion and crater frame files, of which 64 x 64 or 48 x 48 pixels are
//    used: at most 1024 on a side and 2^20 pixels, files up to 8 MiB.
// Besides, no single buffer of the decoder may grow beyond what the declared size needs, so compressed
// data that inflates far beyond its picture is refused too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "common/image.h"

namespace norvello {

// A picture file that cannot be read or written; the message names the file and the reason.
class ImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ImageLimits {
  int64_t max_side;    // width and height each
  int64_t max_pixels;  // width x height
  std::uintmax_t max_file_bytes;
};

inline constexpr ImageLimits kPictureLimits{16384, int64_t{1} << 25, std::uintmax_t{256} << 20};
inline constexpr ImageLimits kFrameFileLimits{1024, int64_t{1} << 20, std::uintmax_t{8} << 20};

// A BMP file: 1-, 4- and 8-bit palette, 16-, 24- and 32-bit, bottom-up or top-down, uncompressed or with
// bit fields. Anything else, a missing file, a file shorter than its header promises and a picture
// beyond `limits` raise ImageFileError.
Image LoadBmpFile(const std::filesystem::path& file, const ImageLimits& limits = kPictureLimits);

// A BMP or a PNG file, told apart by its content; the same refusals.
Image LoadImageFile(const std::filesystem::path& file, const ImageLimits& limits = kPictureLimits);

// The same from bytes in memory; `name` is the file the messages name.
Image DecodeImageBytes(const std::filesystem::path& name, const uint8_t* bytes, size_t size,
                       const ImageLimits& limits = kPictureLimits);

// Writes PNG or BMP (24-bit), chosen by the extension (".png", ".bmp", any letter case).
void SaveImageFile(const std::filesystem::path& file, const Image& image);

// True when SaveImageFile can write a file of that name.
bool IsSavableImageName(const std::filesystem::path& file);

}  // namespace norvello
