// Just enough JSON to read the headless trace back: objects, arrays, numbers, true, false, null.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvello::testing {

// A recursive descent over one string builds a tree that owns its text. Value calls itself for
// each item or field, and pos_ moves forward past what each step has taken. Malformed input, or
// text left after the outermost value, raises std::runtime_error. Quoted strings serve only as
// field names.
struct Json {
  enum Kind { kNull, kBool, kNumber, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  // A double cannot hold every whole number above 2^53: 9007199254740993 becomes 9007199254740992,
  // while the text keeps the last digit.
  std::string text;  // the number as written
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> fields;  // in the order written

  // The first field wins when a name repeats; a value of another kind has no fields, so it raises
  // too.
  const Json& operator[](const std::string& name) const {
    for (const auto& [k, v] : fields)
      if (k == name) return v;
    throw std::runtime_error("no field " + name);
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& f : fields) keys.push_back(f.first);
    return keys;
  }
};

class JsonReader {
 public:
  static Json Parse(const std::string& s) {
    JsonReader r(s);
    Json v = r.Value();
    if (r.pos_ != s.size()) throw std::runtime_error("trailing text");
    return v;
  }

 private:
  explicit JsonReader(const std::string& s) : s_(s) {}

  char Peek() const {
    if (pos_ >= s_.size()) throw std::runtime_error("unexpected end");
    return s_[pos_];
  }
  void Expect(char c) {
    if (Peek() != c) throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(pos_));
    ++pos_;
  }
  // Moves pos_ only on a match, so the next word is tried from the same place.
  bool Word(const char* w) {
    const std::string word(w);
    if (s_.compare(pos_, word.size(), word) != 0) return false;
    pos_ += word.size();
    return true;
  }
  std::string String() {
    Expect('"');
    const size_t end = s_.find('"', pos_);
    if (end == std::string::npos) throw std::runtime_error("open string");
    std::string out = s_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return out;
  }
  Json Value() {
    Json v;
    const char c = Peek();
    if (c == '{') {
      v.kind = Json::kObject;
      ++pos_;
      // The brace may come at once only here: after a comma String demands a quote, so {"a":1,}
      // raises.
      if (Peek() == '}') return ++pos_, v;
      for (;;) {
        std::string key = String();
        Expect(':');
        v.fields.emplace_back(key, Value());
        if (Peek() == '}') return ++pos_, v;
        Expect(',');
      }
    }
    if (c == '[') {
      v.kind = Json::kArray;
      ++pos_;
      if (Peek() == ']') return ++pos_, v;
      for (;;) {
        v.items.push_back(Value());
        if (Peek() == ']') return ++pos_, v;
        Expect(',');
      }
    }
    if (Word("true")) return v.kind = Json::kBool, v.boolean = true, v;
    if (Word("false")) return v.kind = Json::kBool, v;
    if (Word("null")) return v;
    const char* start = s_.c_str() + pos_;
    char* end = nullptr;
    v.number = std::strtod(start, &end);
    // strtod leaves end at start when it finds no number, as for a quoted string used as a value.
    if (end == start) throw std::runtime_error("bad value at " + std::to_string(pos_));
    v.kind = Json::kNumber;
    v.text.assign(start, static_cast<size_t>(end - start));
    pos_ += static_cast<size_t>(end - start);
    return v;
  }

  // Parse's argument outlives the reader, which is local to that call.
  const std::string& s_;
  size_t pos_ = 0;
};

}  // namespace norvello::testing
