/*
 * Reads and changes single settings of an INI file without keeping its text in memory between
 * calls. Each read loads and decodes the file afresh, and a write runs load, edit and replace in
 * one go through IniDocument, so changes that other programs made before the load are kept. Reads
 * answer an IniFileError with the default, while writes and UpdateFile pass it to the caller.
 */
#include "settings/ini_file.h"

#include <optional>

#include "common/atomic_file.h"
#include "common/files.h"
#include "settings/ini_document.h"
#include "settings/text_encoding.h"

namespace norvello {

namespace fs = std::filesystem;

namespace {

constexpr char kUnableToWrite[] = "Unable to write to ";

// The file's text and its encoding; nullopt for a missing file. Anything else that is no text raises
// IniFileError with the reason.
std::optional<DecodedText> Load(const fs::path& file) {
  std::string bytes;
  try {
    bytes = ReadFileBounded(file, IniFile::kMaxFileSize);
  } catch (const FileReadError& e) {
    switch (e.kind()) {
      case FileReadError::Kind::kMissing:
        return std::nullopt;
      case FileReadError::Kind::kNotRegular:
        throw IniFileError(file, "not a regular file");
      case FileReadError::Kind::kTooLarge:
        throw IniFileError(file, "larger than " + std::to_string(IniFile::kMaxFileSize) + " bytes");
      case FileReadError::Kind::kFailed:
        break;
    }
    // kFailed leaves the switch and is reported in the reader's own words.
    throw IniFileError(file, e.what());
  }
  DecodedText decoded;
  try {
    decoded = DecodeText(bytes);
  } catch (const TextEncodingError& e) {
    throw IniFileError(file, e.what());
  }
  // Tested after decoding, because plain ASCII text saved as UTF-16 has a zero byte in each
  // character.
  if (decoded.text.find('\0') != std::string::npos) throw IniFileError(file, "not a text file");
  return decoded;
}

}  // namespace

IniFileError::IniFileError(const fs::path& file_name, const std::string& reason)
    : std::runtime_error(kUnableToWrite + file_name.string() + ": " + reason), file_name_(file_name) {}

IniFile::IniFile(fs::path file_name) : file_name_(std::move(file_name)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view default_value) const {
  std::optional<DecodedText> loaded;
  try {
    loaded = Load(file_name_);
  } catch (const IniFileError&) {
    // An unreadable file reads like one without the key, so the caller can go on with its default.
    return std::string(default_value);
  }
  return IniDocument(loaded ? loaded->text : "").ReadString(section, key, default_value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t default_value) const {
  // The text goes through ParseInteger, so "$10" gives 16 and "12 ships" gives default_value.
  return ParseInteger(ReadString(section, key, "")).value_or(default_value);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  WriteStrings({{section, key, value}});
}

void IniFile::WriteStrings(const std::vector<IniEntry>& entries) {
  // All entries are checked before the file is touched, so a bad third entry does not leave the
  // first two written.
  for (const IniEntry& entry : entries) IniDocument::CheckEntry(entry.section, entry.key, entry.value);
  // An error is not caught here: going on with an empty document would replace a file that could
  // not be read with one holding just the new entries.
  const std::optional<DecodedText> loaded = Load(file_name_);
  IniDocument document(loaded ? loaded->text : "");
  // With the same key twice in entries the later value stands, since SetValue then finds the line
  // the first one left.
  for (const IniEntry& entry : entries) document.SetValue(entry.section, entry.key, entry.value);
  // The file keeps its encoding: a program that saved it as UTF-16 reads it back as it wrote it.
  std::string text;
  try {
    text = EncodeText(document.Text(), loaded ? loaded->encoding : TextEncoding::kBytes);
  } catch (const TextEncodingError& e) {
    throw IniFileError(file_name_, e.what());
  }
  // What the readers would refuse is not written: the settings would lock themselves out.
  if (text.size() > kMaxFileSize)
    throw IniFileError(file_name_, "the file would grow to " + std::to_string(text.size()) +
                                       " bytes, more than the " + std::to_string(kMaxFileSize) +
                                       " a settings file may hold");
  try {
    ReplaceFileAtomically(file_name_, text);
  } catch (const FileWriteError& e) {
    throw IniFileError(file_name_, e.what());
  }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::UpdateFile() {
  try {
    FlushFileToDisk(file_name_);
  } catch (const FileWriteError& e) {
    throw IniFileError(file_name_, e.what());
  }
}

}  // namespace norvello
