// A settings file's encoding: UTF-16 behind either byte-order mark to UTF-8 and back, other bytes as
// they are, and what UTF-16 refuses.
#include "settings/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace norvello {
namespace {

// "A=é€😀\r\n" in the three encodings.
const std::string kUtf8 = "A=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n";
// The length is given because the text holds zero bytes, at which a plain literal would end: 2
// bytes of mark and 8 units of 2 make 18. The mark stands in a literal of its own, since \xFE
// followed by A would be read as one longer hex escape. The emoji U+1F600 takes two units, D83D
// and DE00, each low byte first.
const std::string kLittle(
    "\xFF\xFE"
    "A\0=\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE\r\0\n\0",
    18);
const std::string kBig(
    "\xFE\xFF"
    "\0A\0=\0\xE9\x20\xAC\xD8\x3D\xDE\x00\0\r\0\n",
    18);

// The mark of UTF-16 is not part of the decoded text; the encoding alone remembers it, so "only
// the mark" gives an empty text that still writes back as FF FE. A UTF-8 mark stays in the text,
// because those bytes pass through unchanged.
TEST(TextEncoding, Utf16OfEitherOrderReadsAsUtf8AndWritesBackTheSameBytes) {
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
    TextEncoding encoding;
  } cases[] = {
      {"little-endian", kLittle, kUtf8, TextEncoding::kUtf16LittleEndian},
      {"big-endian", kBig, kUtf8, TextEncoding::kUtf16BigEndian},
      {"only the mark", "\xFF\xFE", "", TextEncoding::kUtf16LittleEndian},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + kUtf8, "\xEF\xBB\xBF" + kUtf8, TextEncoding::kBytes},
      {"ANSI bytes", "A=\xE9\r\n", "A=\xE9\r\n", TextEncoding::kBytes},
      {"one byte of a mark", "\xFF", "\xFF", TextEncoding::kBytes},
      {"empty", "", "", TextEncoding::kBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedText decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(EncodeText(decoded.text, decoded.encoding), c.bytes);
  }
}

TEST(TextEncoding, BrokenUtf16IsRefusedWithItsReason) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"odd byte count", kLittle + "x", "odd number of bytes"},
      {"odd byte count, big-endian", std::string("\xFE\xFF\0A\0", 5), "odd number of bytes"},
      {"high surrogate at the end",
       std::string("\xFF\xFE"
                   "A\0\x3D\xD8",
                   6),
       "surrogate"},
      {"high surrogate before a letter",
       std::string("\xFF\xFE\x3D\xD8"
                   "A\0",
                   6),
       "surrogate"},
      {"low surrogate alone", std::string("\xFE\xFF\xDE\x00", 4), "surrogate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeText(c.bytes);
      // Reached only when DecodeText accepts the bytes. It records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "read";
    } catch (const TextEncodingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(TextEncoding, TextThatIsNoUtf8CannotBeWrittenAsUtf16) {
  // In order: a lead byte without its followers, an overlong form of zero, the surrogate D800, the
  // value 110000 just past the last code point 10FFFF, and a three-byte character cut after two.
  // As plain bytes the same texts are written unchanged.
  for (const std::string text : {"\xE9", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    EXPECT_THROW(EncodeText(text, TextEncoding::kUtf16BigEndian), TextEncodingError) << text.size();
    EXPECT_EQ(EncodeText(text, TextEncoding::kBytes), text);
  }
}

}  // namespace
}  // namespace norvello
