// The locale-aware text comparison of the command line, on the C library's locale (POSIX systems).
#include <cwchar>
#include <cwctype>

#include "skyrift/command_line.h"

namespace norvello {
namespace {

// Sits above every Unicode code point, so an undecodable byte equals no real character.
constexpr wint_t kUndecodableByte = 0x110000;

struct Character {
  wint_t folded;
  std::size_t bytes;
};

// The character at the start of the text (which is not empty).
Character NextCharacter(std::string_view text, std::mbstate_t& state) {
  wchar_t wide = 0;
  const std::size_t n = std::mbrtowc(&wide, text.data(), text.size(), &state);
  if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
    state = std::mbstate_t{};
    return {kUndecodableByte + static_cast<unsigned char>(text[0]), 1};
  }
  return {std::towlower(static_cast<wint_t>(wide)), n == 0 ? 1 : n};
}

}  // namespace

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  std::mbstate_t state_a{};
  std::mbstate_t state_b{};
  while (!a.empty() && !b.empty()) {
    const Character ca = NextCharacter(a, state_a);
    const Character cb = NextCharacter(b, state_b);
    if (ca.folded != cb.folded) return false;
    a.remove_prefix(ca.bytes);
    b.remove_prefix(cb.bytes);
  }
  return a.empty() && b.empty();
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::mbstate_t state{};
  std::size_t length = 0;
  for (; count > 0 && length < text.size(); --count) {
    length += NextCharacter(text.substr(length), state).bytes;
  }
  return text.substr(0, length);
}

}  // namespace norvello
