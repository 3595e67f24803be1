/*
 * Turns a file's bytes into text and back. DecodeText picks the encoding from the first two bytes
 * and, for UTF-16, joins the units into code points that AppendUtf8 writes out; EncodeText walks
 * the text with NextUtf8 and stores each code point through AppendUnit behind a new mark. The
 * encoding that DecodeText returns must be handed to EncodeText for the file to keep its form.
 * Bytes without a mark pass unchanged both ways.
 */
#include "settings/text_encoding.h"

#include <cstdint>

namespace norvello {

namespace {

constexpr std::string_view kLittleEndianMark("\xFF\xFE", 2);
constexpr std::string_view kBigEndianMark("\xFE\xFF", 2);

bool IsHighSurrogate(uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Checks nothing itself: DecodeText passes only whole code points, never half a pair. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void AppendUtf8(uint32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// The next code point of UTF-8 text at `at`, which moves past it; raises for anything but the shortest
// form of a scalar value.
uint32_t NextUtf8(std::string_view text, size_t& at) {
  // Through uint8_t, because a signed char would turn bytes from 0x80 up into huge values.
  const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  uint32_t code_point = 0;
  // The smallest code point that needs this length: C0 80 decodes to 0, below 0x80, and is refused
  // as an overlong form.
  uint32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, least = 0x10000;
  } else {
    throw TextEncodingError("the text is not UTF-8");
  }
  // Must come before the loop, which reads length - 1 bytes past the lead.
  if (text.size() - at < length) throw TextEncodingError("the text is not UTF-8");
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) throw TextEncodingError("the text is not UTF-8");
    code_point = code_point << 6 | (byte(at + i) & 0x3F);
  }
  if (code_point < least || code_point > 0x10FFFF || IsHighSurrogate(code_point) ||
      IsLowSurrogate(code_point))
    throw TextEncodingError("the text is not UTF-8");
  // Moves only after every check, so a throw leaves `at` on the bad sequence.
  at += length;
  return code_point;
}

void AppendUnit(uint32_t unit, TextEncoding encoding, std::string& out) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  if (encoding == TextEncoding::kUtf16LittleEndian) {
    out.push_back(low);
    out.push_back(high);
  } else {
    out.push_back(high);
    out.push_back(low);
  }
}

}  // namespace

DecodedText DecodeText(std::string_view bytes) {
  TextEncoding encoding = TextEncoding::kBytes;
  // With fewer than two bytes substr gives a shorter view that matches neither mark, so an empty
  // file counts as kBytes.
  if (bytes.substr(0, 2) == kLittleEndianMark) encoding = TextEncoding::kUtf16LittleEndian;
  if (bytes.substr(0, 2) == kBigEndianMark) encoding = TextEncoding::kUtf16BigEndian;
  if (encoding == TextEncoding::kBytes) return {std::string(bytes), encoding};

  bytes.remove_prefix(2);
  if (bytes.size() % 2 != 0) throw TextEncodingError("a UTF-16 file with an odd number of bytes");
  const auto unit = [&bytes, encoding](size_t i) {
    const uint32_t first = static_cast<uint8_t>(bytes[2 * i]);
    const uint32_t second = static_cast<uint8_t>(bytes[2 * i + 1]);
    return encoding == TextEncoding::kUtf16LittleEndian ? second << 8 | first : first << 8 | second;
  };
  std::string text;
  text.reserve(bytes.size());
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    const uint32_t u = unit(i);
    // A valid pair's low half is skipped below, so one met here has no high half before it.
    if (IsLowSurrogate(u)) throw TextEncodingError("a UTF-16 file with a broken surrogate pair");
    if (!IsHighSurrogate(u)) {
      AppendUtf8(u, text);
      continue;
    }
    // The end is tested first, since unit(i + 1) would read past the last unit.
    if (i + 1 == units || !IsLowSurrogate(unit(i + 1)))
      throw TextEncodingError("a UTF-16 file with a broken surrogate pair");
    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00), text);
    ++i;
  }
  return {std::move(text), encoding};
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::kBytes) return std::string(text);
  std::string out(encoding == TextEncoding::kUtf16LittleEndian ? kLittleEndianMark : kBigEndianMark);
  // Enough for any text: one to three UTF-8 bytes make one unit, four make two.
  out.reserve(2 + 2 * text.size());
  for (size_t at = 0; at < text.size();) {
    const uint32_t code_point = NextUtf8(text, at);
    if (code_point < 0x10000) {
      AppendUnit(code_point, encoding, out);
    } else {
      // Taking off 0x10000 leaves twenty bits, the upper ten for the high half and the lower ten
      // for the low.
      AppendUnit(0xD800 + ((code_point - 0x10000) >> 10), encoding, out);
      AppendUnit(0xDC00 + ((code_point - 0x10000) & 0x3FF), encoding, out);
    }
  }
  return out;
}

}  // namespace norvello
