// Hexadecimal text of bytes: digits "0"-"9" and capitals "A"-"F", two per byte, high four bits first.
// Strings are byte strings (one character, one byte). Errors are plain std::runtime_error with the
// messages of common/messages.h, except the size check of HexToMem, which is an CheckError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norvello {

// 0..9 -> '0'..'9', 10..15 -> 'A'..'F'; any other value raises "Failed to make HEX from <value>".
char NibbleToHex(int32_t value);
char HighNibbleToHex(uint8_t b);
char LowNibbleToHex(uint8_t b);

// The value of one digit "0"-"9" or "A"-"F". Anything else (lowercase letters, "G"-"Z", and ":" to "@"
// between "9" and "A" included) raises "Failed to extract HEX from <c>. Extracted: <value computed>".
int32_t HexToNibble(char c);
// HexToNibble(high) * 16 + HexToNibble(low); the high digit is decoded first.
uint8_t HexToByte(char high, char low);

std::string StrToHex(std::string_view s);
// Text made only of digits and capital letters is decoded (an unpaired last digit is dropped, a letter
// "G"-"Z" raises); any other text comes back unchanged.
std::string HexToStr(std::string_view s);

// 2 * size characters; a size of 0 or less gives "".
std::string MemToHex(const void* block, int32_t size);
// Checks that the text holds exactly `size` bytes (an unpaired last digit is ignored) and raises
// CheckError "Wrong memory size: <size> does not equals <half the text length>" otherwise, writing
// nothing. Then decodes byte by byte; a bad digit raises, and the bytes before it stay written.
void HexToMem(std::string_view hex, void* block, int32_t size);

}  // namespace norvello
