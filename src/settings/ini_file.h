// A small INI file of our own, sharing the file with other programs and surviving them.
//
// Reading: "\n" or "\r\n" line ends, a UTF-8 byte-order mark, blank lines, comment lines beginning with
// ";" or "#", spaces and tabs around names, "=" and values; section and key names match without regard to
// ASCII letter case; the first occurrence of a key (in file order, repeated sections included) wins.
// A file that is missing, not a regular file, larger than kMaxFileSize, holding NUL bytes or otherwise
// unreadable reads as empty: every value is the caller's default.
//
// Writing changes the one line of the key and nothing else (other sections, keys, comments, their order,
// the line ends and the byte-order mark stay); a new key goes at the end of its section, a new section at
// the end of the file. The new text goes to a temporary file in the same folder, is flushed to the disk
// and renamed over the old file, so the file is always either the old or the new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace norvello {

// A write that the file system refused; the message names the file.
class IniFileError : public std::runtime_error {
 public:
  IniFileError(const std::filesystem::path& file_name, const std::string& reason);
  const std::filesystem::path& FileName() const { return file_name_; }

 private:
  std::filesystem::path file_name_;
};

class IniFile {
 public:
  static constexpr std::uintmax_t kMaxFileSize = 1 << 20;

  // Opening reads nothing: every read goes to the file, which need not exist yet.
  explicit IniFile(std::filesystem::path file_name);

  const std::filesystem::path& FileName() const { return file_name_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;
  // See ParseInteger; a missing or unconvertible value gives default_value.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t default_value) const;

  // Raises IniFileError when the file cannot be replaced (the old file stays as it was, no temporary
  // file is left), including when the present file cannot be read as text: it is not ours to overwrite.
  // Names with line breaks, a key with "=", a section with "]" or empty names raise std::invalid_argument.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Written as decimal text.
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // Makes sure that the writes so far have reached the disk (the file and the folder entry that names
  // it). Raises IniFileError when the system reports that they could not.
  void UpdateFile();

 private:
  std::filesystem::path file_name_;
};

// The integer of a value text. Text of 3 characters or more beginning "0x" or "0X": the rest is
// hexadecimal. Otherwise the whole text is decimal with an optional sign, or hexadecimal behind a leading
// "$". Hexadecimal gives the 32-bit pattern of at most 8 significant digits ("$FFFFFFFF" is -1); decimal
// must lie within 32 bits. Nothing else converts: no spaces, no sign before "$" or after "0x", no empty
// text.
std::optional<int32_t> ParseInteger(std::string_view text);

}  // namespace norvello
