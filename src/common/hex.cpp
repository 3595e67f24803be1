/*
 * Converts between bytes and their hexadecimal text. Encoding runs through BytesToHex and decoding
 * through HexToByte; both work a nibble at a time, and the nibble functions raise on a value or
 * character outside the digits.
 */
#include "common/hex.h"

#include <stdexcept>

#include "common/check.h"
#include "common/messages.h"

namespace norvello {

char NibbleToHex(int32_t value) {
  if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
  if (value >= 10 && value <= 15) return static_cast<char>('A' + (value - 10));
  throw std::runtime_error(Format(messages::kFailedToMakeHex, {value}));
}

char HighNibbleToHex(uint8_t b) {
  return NibbleToHex(b >> 4);
}

char LowNibbleToHex(uint8_t b) {
  return NibbleToHex(b & 0x0F);
}

int32_t HexToNibble(char c) {
  const int32_t code = static_cast<unsigned char>(c);
  // 'A' is 65 and gives 10. The value is computed before the check because the message reports it:
  // 'a' (97) raises with 42.
  const int32_t v = code > '9' ? code - 55 : code - 48;
  // Codes 58..64 (":" to "@") would come out as 3..9; they are no digits.
  const bool digit = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'F');
  if (!digit) throw std::runtime_error(Format(messages::kFailedToExtractHex, {c, v}));
  return v;
}

uint8_t HexToByte(char high, char low) {
  // Separate statements fix the order, so of two bad digits the high one is reported.
  const int32_t h = HexToNibble(high);
  const int32_t l = HexToNibble(low);
  return static_cast<uint8_t>(h * 16 + l);
}

namespace {

std::string BytesToHex(const uint8_t* bytes, size_t size) {
  std::string out;
  out.reserve(2 * size);
  for (size_t i = 0; i < size; ++i) {
    out += HighNibbleToHex(bytes[i]);
    out += LowNibbleToHex(bytes[i]);
  }
  return out;
}

}  // namespace

std::string StrToHex(std::string_view s) {
  return BytesToHex(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

std::string HexToStr(std::string_view s) {
  // This scan lets "G" to "Z" through, so "4G" passes here and raises in HexToByte. An empty text
  // skips both loops and gives "".
  for (size_t i = s.size(); i-- > 0;) {
    const char c = s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return std::string(s);
  }
  std::string out(s.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(HexToByte(s[2 * i], s[2 * i + 1]));
  return out;
}

std::string MemToHex(const void* block, int32_t size) {
  if (size <= 0) return {};
  return BytesToHex(static_cast<const uint8_t*>(block), static_cast<size_t>(size));
}

void HexToMem(std::string_view hex, void* block, int32_t size) {
  const auto half = static_cast<int64_t>(hex.size() / 2);
  // Compared as 64-bit numbers, so a negative size never matches and the cast in the loop below
  // sees only 0 or more.
  CheckFmt(half == size, messages::kWrongMemorySize, {size, half});
  auto* bytes = static_cast<uint8_t*>(block);
  for (size_t i = 0; i < static_cast<size_t>(size); ++i) bytes[i] = HexToByte(hex[2 * i], hex[2 * i + 1]);
}

}  // namespace norvello
