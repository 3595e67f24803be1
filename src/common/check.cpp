/*
 * Turns failed conditions into exceptions. Format builds text from a pattern and its arguments,
 * CheckFmt uses it for its message, and Assert makes its own from the caller's source position.
 */
#include "common/check.h"

#include "common/messages.h"

namespace norvello {

std::string FormatArg::Text() const {
  if (const auto* n = std::get_if<int64_t>(&value_)) return std::to_string(*n);
  return std::get<std::string>(value_);
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 == format.size()) {
      out += c;
      continue;
    }
    const char directive = format[i + 1];
    if (directive == '%') {
      out += '%';
      ++i;
    } else if ((directive == 'd' || directive == 's') && next != args.end()) {
      out += next->Text();
      ++next;
      ++i;
    } else {
      // Writes only the percent sign and leaves i alone, so the next pass writes the character
      // after it: "%x" stays "%x".
      out += c;
    }
  }
  return out;
}

void Check(bool condition, const std::string& message) {
  if (!condition) throw CheckError(message);
}

void CheckFmt(bool condition, std::string_view format, std::initializer_list<FormatArg> args) {
  // Format runs only once the condition has failed.
  if (!condition) throw CheckError(Format(format, args));
}

void Assert(bool condition, std::source_location where) {
  if (condition) return;
  // Either kind of slash ends the folder part: "src/common/a.cpp" becomes "a.cpp", and a bare name
  // stays whole.
  std::string_view file = where.file_name();
  if (const size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  throw AssertionFailed(std::string(messages::kAssertionFailure) + " (" + std::string(file) + ", line " +
                         std::to_string(where.line()) + ")");
}

}  // namespace norvello
