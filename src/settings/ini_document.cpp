#include "settings/ini_document.h"

#include <stdexcept>

namespace norvello {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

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

// A name must read back as itself: not empty, no blanks around it (reading trims them), and for a key no
// first character that makes its line a comment or a header. A NUL anywhere would make the file no text.
void CheckText(std::string_view text, std::string_view forbidden, bool is_name, std::string_view first_not,
               const char* what) {
  const bool bad = text.find_first_of(forbidden) != std::string_view::npos ||
                   text.find('\0') != std::string_view::npos ||
                   (is_name && (text.empty() || Trim(text) != text)) ||
                   (!text.empty() && first_not.find(text.front()) != std::string_view::npos);
  if (bad) throw std::invalid_argument(std::string("Bad INI ") + what + ": \"" + std::string(text) + "\"");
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

// The line end to give a last line that had none. A carriage return that ends its text belongs to the
// text (a value "1\r" is no number); a plain "\n" after it would turn it into a line end, so it gets a
// "\r\n" of its own.
std::string EndAfter(std::string_view text, const std::string& eol) {
  return text.ends_with('\r') ? "\r\n" : eol;
}

}  // namespace

struct IniDocument::Place {
  std::optional<size_t> key;          // the line of the key's first occurrence
  std::optional<size_t> section_end;  // the last header or key line of the section's first occurrence
};

IniDocument::IniDocument(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) {
    bom_ = kByteOrderMark;
    text.remove_prefix(kByteOrderMark.size());
  }
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    if (nl == std::string_view::npos) {
      lines_.push_back({std::string(text), ""});
      break;
    }
    std::string_view body = text.substr(0, nl);
    const bool crlf = body.ends_with('\r');
    if (crlf) body.remove_suffix(1);
    lines_.push_back({std::string(body), crlf ? "\r\n" : "\n"});
    text.remove_prefix(nl + 1);
  }
}

std::string IniDocument::Text() const {
  std::string out = bom_;
  for (const Line& line : lines_) out += line.text + line.end;
  return out;
}

IniDocument::Place IniDocument::Find(std::string_view section, std::string_view key) const {
  Place place;
  bool inside = false;
  int occurrence = 0;  // of the section, counting from 1
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Entry e = Classify(lines_[i].text);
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

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  const Place place = Find(section, key);
  if (!place.key) return std::nullopt;
  return std::string(Classify(lines_[*place.key].text).value);
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view default_value) const {
  return Value(section, key).value_or(std::string(default_value));
}

int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key,
                                 int32_t default_value) const {
  return ParseInteger(ReadString(section, key, "")).value_or(default_value);
}

// The line end of the text's first line that has one, else the system's own.
std::string IniDocument::LineEnd() const {
  for (const Line& line : lines_)
    if (!line.end.empty()) return line.end;
#ifdef _WIN32
  return "\r\n";
#else
  return "\n";
#endif
}

void IniDocument::CheckEntry(std::string_view section, std::string_view key, std::string_view value) {
  CheckText(section, "\r\n]", true, "", "section");
  CheckText(key, "\r\n=", true, ";#[", "key");
  CheckText(value, "\r\n", false, "", "value");
}

void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  CheckEntry(section, key, value);
  const Place place = Find(section, key);
  if (place.key) {
    std::string& text = lines_[*place.key].text;
    text = text.substr(0, Classify(text).value_begin) + std::string(value);
    return;
  }
  const std::string eol = LineEnd();
  const std::string entry = std::string(key) + "=" + std::string(value);
  if (place.section_end) {
    Line& last = lines_[*place.section_end];
    std::string end = eol;
    if (last.end.empty()) {
      last.end = EndAfter(last.text, eol);
      end.clear();  // the text still ends without a line end
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*place.section_end) + 1, {entry, end});
    return;
  }
  if (!lines_.empty()) {
    if (lines_.back().end.empty()) lines_.back().end = EndAfter(lines_.back().text, eol);
    if (!Trim(lines_.back().text).empty()) lines_.push_back({"", eol});
  }
  lines_.push_back({"[" + std::string(section) + "]", eol});
  lines_.push_back({entry, eol});
}

std::optional<int32_t> ParseInteger(std::string_view text) {
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseHex(text.substr(2));
  if (!text.empty() && text.front() == '$') return ParseHex(text.substr(1));
  return ParseDecimal(text);
}

}  // namespace norvello
