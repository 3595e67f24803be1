// PNG files made from bytes: chunks of any length (the declared one need not be the real one), and
// deflate streams written by hand, stored or made of long runs, so that tests need no compressor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/image.h"

namespace norvello::testing {

inline void PutBigEndian32(std::string& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
}

inline uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

// One chunk; `declared` replaces the length field when given.
inline std::string PngChunk(const std::string& type, const std::string& data, int64_t declared = -1) {
  std::string chunk;
  PutBigEndian32(chunk, declared < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(declared));
  chunk += type + data;
  PutBigEndian32(chunk, Crc32(type + data));
  return chunk;
}

// The signature and the header of an 8-bit RGB picture.
inline std::string PngStart(uint32_t width, uint32_t height) {
  std::string ihdr;
  PutBigEndian32(ihdr, width);
  PutBigEndian32(ihdr, height);
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, not interlaced
  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr);
}

inline uint32_t Adler32(const std::string& bytes) {
  uint32_t a = 1, b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// A zlib stream of `raw` in stored blocks.
inline std::string ZlibStored(const std::string& raw) {
  std::string z = "\x78\x01";
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z += raw.substr(at, n);
    at += n;
  } while (at < raw.size());
  PutBigEndian32(z, Adler32(raw));
  return z;
}

// A zlib stream that inflates to `runs` x 258 + 1 zero bytes from 13 bits a run: one fixed-code block of a
// literal 0 and copies of length 258 at distance 1. Its checksum is left zero: the data is what matters.
inline std::string ZlibZeroRuns(size_t runs) {
  std::string z = "\x78\x01";
  uint32_t bits = 0;
  int count = 0;
  auto put = [&](uint32_t value, int n) {  // least significant bit first
    bits |= value << count;
    count += n;
    while (count >= 8) {
      z += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  // Huffman codes go most significant bit first.
  auto code = [&](uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) put((value >> i) & 1, 1);
  };
  put(1, 1);      // the last block
  put(1, 2);      // fixed codes
  code(0x30, 8);  // literal 0
  for (size_t i = 0; i < runs; ++i) {
    code(0xC5, 8);  // length 258 (code 285)
    code(0, 5);     // distance 1
  }
  code(0, 7);  // end of block (256)
  put(0, 7);   // to the byte
  PutBigEndian32(z, 0);
  return z;
}

// The filtered rows of an RGB picture (filter 0), from 0x00BBGGRR pixels row by row.
inline std::string PngRows(uint32_t width, uint32_t height, const std::vector<Color>& pixels) {
  std::string raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw += '\0';
    for (uint32_t x = 0; x < width; ++x) {
      const Color c = pixels[y * width + x];
      raw += static_cast<char>(c & 0xFF);
      raw += static_cast<char>((c >> 8) & 0xFF);
      raw += static_cast<char>((c >> 16) & 0xFF);
    }
  }
  return raw;
}

inline std::string PngEnd() {
  return PngChunk("IEND", "");
}

}  // namespace norvello::testing
