// Condition checks and their exception.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace norvello {

// Raised by Check and CheckFmt only.
class CheckError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised by Assert: a check of the program's own consistency that did not hold.
class AssertionFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument of Format: an integer for %d, a text for %s (a char is a one-character text).
class FormatArg {
 public:
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value)
      : value_(static_cast<int64_t>(value)) {}
  FormatArg(char c) : value_(std::string(1, c)) {}
  FormatArg(std::string_view text) : value_(std::string(text)) {}
  FormatArg(const char* text) : value_(std::string(text)) {}
  FormatArg(const std::string& text) : value_(text) {}

  std::string Text() const;

 private:
  std::variant<int64_t, std::string> value_;
};

// printf-like: "%d" and "%s" take the next argument, "%%" is a percent sign. Formatting never fails,
// since it mostly runs while an error is being reported: an argument of the other kind is written as
// its own text, and a directive without an argument left, or one of another letter, stays as written.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

// Raises CheckError(message) when the condition is false.
void Check(bool condition, const std::string& message);
// Raises CheckError(Format(format, args)) when the condition is false.
void CheckFmt(bool condition, std::string_view format, std::initializer_list<FormatArg> args);

// Raises AssertionFailed "Assertion failure (<source file>, line <n>)", naming the caller's line.
void Assert(bool condition, std::source_location where = std::source_location::current());

}  // namespace norvello
