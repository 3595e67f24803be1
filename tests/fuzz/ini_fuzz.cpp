// The INI reader and writer on any bytes: a text reads back byte for byte, a written value reads back,
// every other line stays as it was, and the file on the disk says what the text in memory says.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/ini_document.h"
#include "settings/ini_file.h"

namespace {

using norvello::IniDocument;
using norvello::IniFile;
using norvello::IniFileError;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The lines as a reader sees them, each without its line end; told apart here on their own, not by the
// code under test.
std::vector<std::string> Lines(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    std::string line = text.substr(at, nl - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = nl + 1;
  }
  return lines;
}

// `after` is `before` with one line changed in place, or with one to three lines put in.
bool OnlyTheEntryChanged(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  size_t i = 0;
  while (i < before.size() && i < after.size() && before[i] == after[i]) ++i;
  if (after.size() == before.size())
    return i == after.size() || std::equal(before.begin() + i + 1, before.end(), after.begin() + i + 1);
  if (after.size() < before.size() || after.size() > before.size() + 3) return false;
  const size_t added = after.size() - before.size();
  return std::equal(before.begin() + i, before.end(), after.begin() + i + added);
}

// A folder of this process in memory where there is one: every write is flushed, and a flush to the disk
// would make the fuzzer crawl. Removed at exit.
const std::filesystem::path& ScratchFile() {
  static const std::filesystem::path file = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static char folder[64];
    std::snprintf(folder, sizeof folder, "%s/skyrift-fuzz-ini-XXXXXX", base);
    if (mkdtemp(folder) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return std::filesystem::path(folder) / "Skyrift.ini";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool ours = in.ConsumeBool();
  const std::string section = ours ? "Phisics" : in.ConsumeRandomLengthString(12);
  const std::string key = ours ? "ShipsNumber" : in.ConsumeRandomLengthString(12);
  const std::string value = in.ConsumeRandomLengthString(16);
  const std::string text = in.ConsumeRemainingBytesAsString();

  IniDocument document(text);
  Require(document.Text() == text, "a text read and written again is not the same bytes");
  const std::optional<std::string> old_value = document.Value(section, key);
  bool valid = true;
  try {
    document.SetValue(section, key, value);
  } catch (const std::invalid_argument&) {
    valid = false;
    Require(document.Text() == text, "a refused entry changed the text");
  }
  if (valid) {
    const std::string written = document.Text();
    const IniDocument reread(written);
    Require(reread.Value(section, key) == Trimmed(value), "the written value does not read back");
    Require(OnlyTheEntryChanged(Lines(text), Lines(written)), "a line besides the entry changed");
    Require(written.rfind("\xEF\xBB\xBF", 0) == text.rfind("\xEF\xBB\xBF", 0), "the byte-order mark changed");
  }

  // The same through the file.
  const std::filesystem::path file = ScratchFile();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  IniFile ini(file);
  // A UTF-16 file is text of another form: it is held to reading back what is written, in its own form.
  const std::string mark = text.substr(0, 2);
  const bool utf16 = mark == "\xFF\xFE" || mark == "\xFE\xFF";
  const bool readable = text.find('\0') == std::string::npos && text.size() <= IniFile::kMaxFileSize;
  const std::string read = ini.ReadString(section, key, "\n");  // no value can be a line end
  Require(utf16 || read == (readable ? old_value.value_or("\n") : "\n"),
          "the file reads otherwise than its text");
  try {
    ini.WriteString(section, key, value);
    Require(valid && (readable || utf16), "a write went through that should have been refused");
    Require(ini.ReadString(section, key, "\n") == Trimmed(value), "the written value does not read back");
    if (utf16) {
      std::ifstream written(file, std::ios::binary);
      char start[2] = {};
      written.read(start, 2);
      Require(std::string(start, 2) == mark, "a UTF-16 file lost its byte-order mark");
    }
  } catch (const std::invalid_argument&) {
    Require(!valid, "the file refused an entry that the text took");
  } catch (const IniFileError&) {
    Require(valid, "an entry the text refused reached the file");
  }
  return 0;
}
