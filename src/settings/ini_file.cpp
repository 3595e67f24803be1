#include "settings/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace norvello {

namespace fs = std::filesystem;

namespace {

constexpr char kUnableToWrite[] = "Unable to write to ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

std::string ErrnoText(int error) {
  return std::strerror(error);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closing can report a failed delayed write, so it is checked where data was written.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

enum class FileState { kMissing, kText, kUnreadable };

struct Contents {
  FileState state = FileState::kMissing;
  std::string text;
  std::string why_unreadable;
};

// Never blocks (a FIFO in the file's place) and never reads more than the cap.
Contents Load(const fs::path& file) {
  Contents c;
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return c;
    c.state = FileState::kUnreadable;
    c.why_unreadable = ErrnoText(errno);
    return c;
  }
  c.state = FileState::kUnreadable;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    c.why_unreadable = ErrnoText(errno);
    return c;
  }
  if (!S_ISREG(st.st_mode)) {
    c.why_unreadable = "not a regular file";
    return c;
  }
  const std::string too_large = "larger than " + std::to_string(IniFile::kMaxFileSize) + " bytes";
  if (static_cast<std::uintmax_t>(st.st_size) > IniFile::kMaxFileSize) {
    c.why_unreadable = too_large;
    return c;
  }
  std::string text(IniFile::kMaxFileSize + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      c.why_unreadable = ErrnoText(errno);
      return c;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > IniFile::kMaxFileSize) {
    c.why_unreadable = too_large;
    return c;
  }
  text.resize(got);
  if (text.find('\0') != std::string::npos) {
    c.why_unreadable = "not a text file";
    return c;
  }
  c.state = FileState::kText;
  c.text = std::move(text);
  return c;
}

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct Line {
  std::string text;  // without its line end
  std::string end;   // "\n", "\r\n", or "" for a last line without one
};

struct Document {
  std::string bom;
  std::vector<Line> lines;
};

Document Parse(std::string_view text) {
  Document doc;
  if (text.starts_with(kByteOrderMark)) {
    doc.bom = kByteOrderMark;
    text.remove_prefix(kByteOrderMark.size());
  }
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    if (nl == std::string_view::npos) {
      doc.lines.push_back({std::string(text), ""});
      break;
    }
    std::string_view body = text.substr(0, nl);
    const bool crlf = body.ends_with('\r');
    if (crlf) body.remove_suffix(1);
    doc.lines.push_back({std::string(body), crlf ? "\r\n" : "\n"});
    text.remove_prefix(nl + 1);
  }
  return doc;
}

std::string Serialize(const Document& doc) {
  std::string out = doc.bom;
  for (const Line& line : doc.lines) out += line.text + line.end;
  return out;
}

struct Entry {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;
  size_t value_begin = 0;  // where the value starts in the line (keys)
  std::string_view value;  // trimmed (keys)
};

Entry Classify(const std::string& line) {
  Entry e;
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return e;
  if (t.front() == '[') {
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return e;
    e.kind = Entry::kSection;
    e.name = Trim(t.substr(1, close - 1));
    return e;
  }
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return e;
  const std::string_view name = Trim(std::string_view(line).substr(0, eq));
  if (name.empty()) return e;
  e.kind = Entry::kKey;
  e.name = name;
  const size_t begin = line.find_first_not_of(kBlanks, eq + 1);
  e.value_begin = begin == std::string::npos ? line.size() : begin;
  e.value = Trim(std::string_view(line).substr(e.value_begin));
  return e;
}

struct Place {
  std::optional<size_t> key;          // the line of the key's first occurrence
  std::optional<size_t> section_end;  // the last header or key line of the section's first occurrence
};

Place Find(const Document& doc, std::string_view section, std::string_view key) {
  Place place;
  bool inside = false;
  int occurrence = 0;  // of the section, counting from 1
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    const Entry e = Classify(doc.lines[i].text);
    if (e.kind == Entry::kSection) {
      inside = SameName(e.name, section);
      if (inside && ++occurrence == 1) place.section_end = i;
    } else if (e.kind == Entry::kKey && inside) {
      if (occurrence == 1) place.section_end = i;
      if (!place.key && SameName(e.name, key)) place.key = i;
    }
  }
  return place;
}

std::string LineEnd(const Document& doc) {
  for (const Line& line : doc.lines)
    if (!line.end.empty()) return line.end;
#ifdef _WIN32
  return "\r\n";
#else
  return "\n";
#endif
}

void Update(Document& doc, std::string_view section, std::string_view key, std::string_view value) {
  const Place place = Find(doc, section, key);
  if (place.key) {
    std::string& text = doc.lines[*place.key].text;
    text = text.substr(0, Classify(text).value_begin) + std::string(value);
    return;
  }
  const std::string eol = LineEnd(doc);
  const std::string entry = std::string(key) + "=" + std::string(value);
  if (place.section_end) {
    Line& last = doc.lines[*place.section_end];
    std::string end = eol;
    if (last.end.empty()) std::swap(last.end, end);
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(*place.section_end) + 1, {entry, end});
    return;
  }
  if (!doc.lines.empty()) {
    if (doc.lines.back().end.empty()) doc.lines.back().end = eol;
    if (!Trim(doc.lines.back().text).empty()) doc.lines.push_back({"", eol});
  }
  doc.lines.push_back({"[" + std::string(section) + "]", eol});
  doc.lines.push_back({entry, eol});
}

void CheckText(std::string_view text, std::string_view forbidden, bool may_be_empty, const char* what) {
  if (text.find_first_of(forbidden) != std::string_view::npos || (!may_be_empty && Trim(text).empty()))
    throw std::invalid_argument(std::string("Bad INI ") + what + ": \"" + std::string(text) + "\"");
}

// The file behind a symbolic link is the one to replace, so that a linked settings file stays linked.
fs::path ResolveLink(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(file, ec)) return file;
  fs::path target = fs::canonical(file, ec);
  return ec ? file : target;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Temporary file in the target's folder, flushed to the disk, renamed over the target.
void ReplaceFile(const fs::path& shown_name, const fs::path& target, const std::string& content) {
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // A rename needs only the folder's permission: a file its owner made read-only must still refuse.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    throw IniFileError(shown_name, ErrnoText(errno));
  const std::string stem = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
  fs::path temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = folder / (stem + std::to_string(attempt));
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) throw IniFileError(shown_name, ErrnoText(errno));
  Fd fd(raw);
  const auto fail = [&] {
    const int error = errno;
    ::unlink(temp.c_str());
    return IniFileError(shown_name, ErrnoText(error));
  };
  if (!WriteAll(fd.get(), content)) throw fail();
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd.get(), old.st_mode & 07777) != 0)
    throw fail();
  if (::fsync(fd.get()) != 0) throw fail();
  if (fd.Close() != 0) throw fail();
  if (::rename(temp.c_str(), target.c_str()) != 0) throw fail();
}

void Fsync(const fs::path& shown_name, const fs::path& path, int flags) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags));
  if (fd.get() < 0) throw IniFileError(shown_name, ErrnoText(errno));
  // Some file systems cannot flush a folder; the file itself is flushed already then.
  if (::fsync(fd.get()) != 0 && !((flags & O_DIRECTORY) != 0 && errno == EINVAL))
    throw IniFileError(shown_name, ErrnoText(errno));
}

std::optional<int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  int significant = 0;
  for (const char c : digits) {
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (significant > 0 || d != 0) ++significant;
    if (significant > 8) return std::nullopt;
    value = value * 16 + d;
  }
  return static_cast<int32_t>(value);
}

std::optional<int32_t> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

IniFileError::IniFileError(const fs::path& file_name, const std::string& reason)
    : std::runtime_error(kUnableToWrite + file_name.string() + ": " + reason), file_name_(file_name) {}

IniFile::IniFile(fs::path file_name) : file_name_(std::move(file_name)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view default_value) const {
  const Contents contents = Load(file_name_);
  if (contents.state != FileState::kText) return std::string(default_value);
  const Document doc = Parse(contents.text);
  const Place place = Find(doc, section, key);
  if (!place.key) return std::string(default_value);
  return std::string(Classify(doc.lines[*place.key].text).value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t default_value) const {
  return ParseInteger(ReadString(section, key, "")).value_or(default_value);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  CheckText(section, "\r\n]", false, "section");
  CheckText(key, "\r\n=", false, "key");
  CheckText(value, "\r\n", true, "value");
  const fs::path target = ResolveLink(file_name_);
  const Contents contents = Load(target);
  if (contents.state == FileState::kUnreadable) throw IniFileError(file_name_, contents.why_unreadable);
  Document doc = Parse(contents.text);
  Update(doc, section, key, value);
  ReplaceFile(file_name_, target, Serialize(doc));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::UpdateFile() {
  const fs::path target = ResolveLink(file_name_);
  struct stat st {};
  // Nothing written yet: nothing to flush.
  if (::stat(target.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
  Fsync(file_name_, target, 0);
  fs::path folder = target.parent_path();
  Fsync(file_name_, folder.empty() ? fs::path(".") : folder, O_DIRECTORY);
}

std::optional<int32_t> ParseInteger(std::string_view text) {
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseHex(text.substr(2));
  if (!text.empty() && text.front() == '$') return ParseHex(text.substr(1));
  return ParseDecimal(text);
}

}  // namespace norvello
