// An INI file on the disk (see ini_document.h for the text's rules), shared with other programs.
//
// A file with a UTF-16 byte-order mark is read as UTF-16 and written back so (settings/text_encoding.h);
// any other file is read and written as the bytes it holds. A file that is missing, not a regular file,
// larger than kMaxFileSize, holding NUL characters, broken UTF-16 or otherwise unreadable reads as empty:
// every value is the caller's default. A write replaces the file atomically
// (common/atomic_file.h), so the file is always either the old or the new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>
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

// One value to write.
struct IniEntry {
  std::string_view section;
  std::string_view key;
  std::string_view value;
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
  // file is left), including when the present file cannot be read as text: it is not ours to overwrite,
  // and when the new text would be larger than kMaxFileSize: no reader would take it.
  // Entries that IniDocument::CheckEntry refuses raise std::invalid_argument before the file is read.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Several values in one replacement of the file, in their order: all are written, or none.
  void WriteStrings(const std::vector<IniEntry>& entries);
  // Written as decimal text.
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // Makes sure that the writes so far have reached the disk (the file and the folder entry that names
  // it). Raises IniFileError when the system reports that they could not.
  void UpdateFile();

 private:
  std::filesystem::path file_name_;
};

}  // namespace norvello
