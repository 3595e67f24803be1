/*
 * Pins the hex codec from single digits up to strings and memory blocks, including the exact text
 * of its errors. Only digits and capital A to F decode. HexToStr first scans its text and hands it
 * back unchanged if a character is neither a digit nor a capital letter, whereas HexToMem decodes
 * without that leniency once the size matches. Bad digits raise a plain runtime_error, and a wrong
 * block size raises CheckError; CodecError keeps the two apart.
 */
#include "common/hex.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "common/check.h"

namespace norvello {
namespace {

// The message of the codec's own error; fails the test if it raised a check error or nothing.
template <typename F>
std::string CodecError(F&& f) {
  // CheckError derives from std::runtime_error, so its handler must come first; in the other order
  // a check error would pass as the codec's own.
  try {
    f();
  } catch (const CheckError& e) {
    ADD_FAILURE() << "a check error, not the codec's own: " << e.what();
    return e.what();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  ADD_FAILURE() << "no error";
  return {};
}

TEST(NibbleToHex, DigitsThenCapitals) {
  for (int32_t v = 0; v < 16; ++v) EXPECT_EQ(NibbleToHex(v), "0123456789ABCDEF"[v]) << v;
  EXPECT_EQ(HighNibbleToHex(0xA7), 'A');
  EXPECT_EQ(LowNibbleToHex(0xA7), '7');
  EXPECT_EQ(HighNibbleToHex(0xFF), 'F');
  EXPECT_EQ(LowNibbleToHex(0x00), '0');
}

TEST(NibbleToHex, OtherValuesRaiseWithTheValue) {
  for (int32_t v : {16, -1, 255, INT32_MIN, INT32_MAX})
    EXPECT_EQ(CodecError([&] { NibbleToHex(v); }), "Failed to make HEX from " + std::to_string(v));
}

TEST(HexToNibble, AcceptsExactlyDigitsAndCapitalsAToF) {
  // All 256 byte values are tried. Where char is signed, codes from 128 up turn negative, fall
  // outside both ranges and so must throw.
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (hex) {
      EXPECT_EQ(HexToNibble(c), c <= '9' ? c - '0' : c - 'A' + 10) << code;
    } else {
      EXPECT_THROW(HexToNibble(c), std::runtime_error) << code;
    }
  }
}

TEST(HexToNibble, ErrorNamesTheCharacterAndTheValueComputed) {
  // The number reported is the character minus '0' up to '9', and minus 'A' plus 10 above it: 'a'
  // is 97 - 65 + 10 = 42, '/' is 47 - 48 = -1, and 0xFF is 255 - 65 + 10 = 200, which a signed
  // char would not give.
  const std::pair<char, int> cases[] = {
      {'a', 42},
      {'f', 47},
      {'G', 16},
      {'Z', 35},
      {'/', -1},
      {' ', -16},
      // ":" to "@" sit between "9" and "A" and would compute 3 to 9: rejected all the same.
      {':', 3},
      {'@', 9},
      {'\xFF', 200},  // compared as an unsigned byte
  };
  for (const auto& [c, v] : cases)
    EXPECT_EQ(CodecError([&] { HexToNibble(c); }),
              std::string("Failed to extract HEX from ") + c + ". Extracted: " + std::to_string(v));
}

TEST(HexToByte, HighDigitFirst) {
  EXPECT_EQ(HexToByte('A', '7'), 0xA7);
  EXPECT_EQ(HexToByte('0', '0'), 0x00);
  EXPECT_EQ(HexToByte('F', 'F'), 0xFF);
  // Both digits bad: the high one is reported.
  EXPECT_EQ(CodecError([] { HexToByte('x', 'y'); }), "Failed to extract HEX from x. Extracted: 65");
  // The high digit is valid here, so the error moves on to the low one: 'g' is 103 - 65 + 10 = 48.
  EXPECT_EQ(CodecError([] { HexToByte('1', 'g'); }), "Failed to extract HEX from g. Extracted: 48");
}

TEST(StrHex, EncodesAndDecodesByteStrings) {
  EXPECT_EQ(StrToHex("abc"), "616263");
  EXPECT_EQ(HexToStr("616263"), "abc");
  EXPECT_EQ(StrToHex(""), "");
  EXPECT_EQ(HexToStr(""), "");

  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::string hex = StrToHex(every_byte);
  // Stops the test on a wrong length, since substr(506) throws when the text is shorter than that.
  ASSERT_EQ(hex.size(), 512u);
  EXPECT_EQ(hex.substr(0, 6), "000102");
  EXPECT_EQ(hex.substr(506), "FDFEFF");
  EXPECT_EQ(HexToStr(hex), every_byte);
}

TEST(HexToStr, TextThatIsNotHexComesBackUnchanged) {
  // Each text holds at least one character that fails the scan, so even the valid pair at the
  // start of "61 62" or "61@2" is not decoded.
  const char* unchanged[] = {"6a", "61 62", "3:", "61@2", "hello", "-1", "\xC3\xA9"};
  for (const char* s : unchanged) EXPECT_EQ(HexToStr(s), s) << s;
}

TEST(HexToStr, OddLengthDropsTheUnpairedLastCharacter) {
  EXPECT_EQ(HexToStr("6162636"), "abc");
  EXPECT_EQ(HexToStr("7"), "");
  // The unpaired character passes the scan as a capital letter and is never decoded.
  EXPECT_EQ(HexToStr("61Z"), "a");
}

TEST(HexToStr, CapitalLettersBeyondFRaise) {
  // G passes the scan as a capital letter, so the text counts as hex and fails only when its
  // second pair is decoded.
  EXPECT_EQ(CodecError([] { HexToStr("61G2"); }), "Failed to extract HEX from G. Extracted: 16");
  EXPECT_EQ(CodecError([] { HexToStr("ZZ"); }), "Failed to extract HEX from Z. Extracted: 35");
}

TEST(MemToHex, TwoDigitsPerByte) {
  const uint8_t block[] = {0x00, 0x7F, 0x80, 0xFF};
  EXPECT_EQ(MemToHex(block, 4), "007F80FF");
  EXPECT_EQ(MemToHex(block, 0), "");
  // A negative size counts as nothing to encode, not as an error.
  EXPECT_EQ(MemToHex(block, -1), "");
  EXPECT_EQ(MemToHex(nullptr, 0), "");
}

TEST(HexToMem, DecodesAfterTheSizeCheck) {
  // The 0xEE filler appears in none of the texts decoded here, so a byte that still holds it was
  // not written.
  std::array<uint8_t, 3> block{0xEE, 0xEE, 0xEE};
  HexToMem("617F80", block.data(), 3);
  EXPECT_EQ(block, (std::array<uint8_t, 3>{0x61, 0x7F, 0x80}));

  // A 3-character text holds one byte: the unpaired digit is ignored.
  block = {0xEE, 0xEE, 0xEE};
  HexToMem("61F", block.data(), 1);
  EXPECT_EQ(block, (std::array<uint8_t, 3>{0x61, 0xEE, 0xEE}));

  EXPECT_NO_THROW(HexToMem("", nullptr, 0));
}

TEST(HexToMem, WrongSizeRaisesCheckErrorAndWritesNothing) {
  // The second number in each message is the text's length halved and rounded down: "616" has 3
  // characters and holds 1 byte.
  const struct {
    const char* hex;
    int32_t size;
    const char* message;
  } cases[] = {
      {"616", 2, "Wrong memory size: 2 does not equals 1"},
      {"6162", 1, "Wrong memory size: 1 does not equals 2"},
      {"", -1, "Wrong memory size: -1 does not equals 0"},
  };
  for (const auto& c : cases) {
    std::array<uint8_t, 3> block{0xEE, 0xEE, 0xEE};
    try {
      HexToMem(c.hex, block.data(), c.size);
      ADD_FAILURE() << "no error for " << c.hex;
    } catch (const CheckError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(block, (std::array<uint8_t, 3>{0xEE, 0xEE, 0xEE})) << c.hex;
  }
}

TEST(HexToMem, BadDigitRaisesAndKeepsTheBytesBeforeIt) {
  std::array<uint8_t, 3> block{0xEE, 0xEE, 0xEE};
  // Decoding writes as it goes: 0x61 is stored before the lowercase 'a' raises, and the valid pair
  // "63" after it is never reached.
  EXPECT_EQ(CodecError([&] { HexToMem("61a263", block.data(), 3); }),
            "Failed to extract HEX from a. Extracted: 42");
  EXPECT_EQ(block, (std::array<uint8_t, 3>{0x61, 0xEE, 0xEE}));
  // HexToStr lets ":" pass unchanged; here it is decoded and rejected.
  EXPECT_EQ(CodecError([&] { HexToMem("3:", block.data(), 1); }),
            "Failed to extract HEX from :. Extracted: 3");
}

}  // namespace
}  // namespace norvello
