// The text of an INI file in memory, shared with other programs and surviving them.
//
// Reading: "\n" or "\r\n" line ends, a UTF-8 byte-order mark, blank lines, comment lines beginning with
// ";" or "#", spaces and tabs around names, "=" and values; section and key names match without regard to
// ASCII letter case; the first occurrence of a key (in text order, repeated sections included) wins.
//
// Setting a value changes the one line of the key and nothing else (other sections, keys, comments, their
// order, the line ends and the byte-order mark stay); a new key goes at the end of its section, a new
// section at the end of the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvello {

class IniDocument {
 public:
  explicit IniDocument(std::string_view text);

  // The trimmed value of the key's first occurrence, or nullopt.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;
  // See ParseInteger; a missing or unconvertible value gives default_value.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t default_value) const;

  // See CheckEntry for what it refuses.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);

  // The whole text, with every change made so far.
  std::string Text() const;

  // Names with line breaks, a key with "=", a section with "]", empty names or a value with a line break
  // raise std::invalid_argument: they would change more than their own line. So do names that would not
  // read back as themselves (blanks around them, a key beginning with ";", "#" or "[") and a NUL
  // anywhere, which would make the file unreadable as text.
  static void CheckEntry(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\n", "\r\n", or "" for a last line without one
  };
  struct Place;

  Place Find(std::string_view section, std::string_view key) const;
  std::string LineEnd() const;

  std::string bom_;
  std::vector<Line> lines_;
};

// The integer of a value text. Text of 3 characters or more beginning "0x" or "0X": the rest is
// hexadecimal. Otherwise the whole text is decimal with an optional sign, or hexadecimal behind a leading
// "$". Hexadecimal gives the 32-bit pattern of at most 8 significant digits ("$FFFFFFFF" is -1); decimal
// must lie within 32 bits. Nothing else converts: no spaces, no sign before "$" or after "0x", no empty
// text.
std::optional<int32_t> ParseInteger(std::string_view text);

}  // namespace norvello
