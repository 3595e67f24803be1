// BMP files made from bytes, for the tests of every reader of pictures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/image.h"
#include "common/scratch.h"

namespace norvello::testing {

inline void Put16(std::string& b, uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A BMP file of `width` x |height| pixels (height < 0: stored top-down) with 8 (a palette of the
// distinct colours), 24 or 32 bits per pixel. `pixels` are 0x00BBGGRR, row by row from the top.
inline std::string BmpBytes(int32_t width, int32_t height, int32_t bpp, const std::vector<Color>& pixels,
                            uint8_t alpha = 0) {
  const int32_t rows = height < 0 ? -height : height;
  std::vector<Color> palette;
  if (bpp == 8)
    for (Color c : pixels)
      if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  const uint32_t row_bytes = (static_cast<uint32_t>(width) * bpp + 31) / 32 * 4;
  const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
  std::string b = "BM";
  Put32(b, offset + row_bytes * rows);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(bpp));
  Put32(b, 0);  // no compression
  Put32(b, row_bytes * rows);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, static_cast<uint32_t>(palette.size()));
  Put32(b, 0);
  for (Color c : palette) {
    b += static_cast<char>((c >> 16) & 0xFF);
    b += static_cast<char>((c >> 8) & 0xFF);
    b += static_cast<char>(c & 0xFF);
    b += '\0';
  }
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t y = height < 0 ? i : rows - 1 - i;  // bottom-up files start with the last row
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      const Color c = pixels[static_cast<size_t>(y) * width + x];
      if (bpp == 8) {
        row += static_cast<char>(std::find(palette.begin(), palette.end(), c) - palette.begin());
      } else {
        row += static_cast<char>((c >> 16) & 0xFF);
        row += static_cast<char>((c >> 8) & 0xFF);
        row += static_cast<char>(c & 0xFF);
        if (bpp == 32) row += static_cast<char>(alpha);
      }
    }
    row.resize(row_bytes, '\0');
    b += row;
  }
  return b;
}

// A picture of one colour, with its own colour `corner` at (0, 0).
inline std::vector<Color> Filled(int32_t width, int32_t height, Color c, Color corner) {
  std::vector<Color> pixels(static_cast<size_t>(width) * height, c);
  pixels[0] = corner;
  return pixels;
}

inline void WriteBmp(const std::filesystem::path& file, int32_t width, int32_t height,
                     const std::vector<Color>& pixels) {
  WriteBytes(file, BmpBytes(width, height, 24, pixels));
}

}  // namespace norvello::testing
