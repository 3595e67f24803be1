/*
 * Turns argv into a DesktopCommandLine or throws a CommandLineError that ends with the usage text.
 * One pass from left to right sorts the arguments into options and plain text, and an option that
 * takes a value consumes the argument after it. A number counts only if the parse uses up its
 * whole text. A repeated option overwrites its earlier value, whereas the first plain argument is
 * the one kept.
 */
#include "platform/command_line.h"

#include <charconv>
#include <limits>

namespace norvello {

namespace {

// A lone "-" and a negative number such as "-5" are plain arguments, while "--" by itself is
// option-like and ends as an unknown option.
bool IsOptionLike(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  const char c = arg[1];
  return c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// from_chars takes a minus but no plus or leading blank: "-3" gives -3, while "+3", "3x" and
// "2147483648" give nothing.
std::optional<int32_t> ParseInt32(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

[[noreturn]] void Fail(const std::string& what) {
  throw CommandLineError("Korvane: " + what + "; usage: " + DesktopUsage());
}

}  // namespace

std::string DesktopUsage() {
  return "Korvane [/s | WINDOW] [--seed S] [--ships N] [--shield N] [--root | --window-id ID] "
         "[--full-redraw]";
}

std::optional<uint64_t> ParseWindowNumber(std::string_view text) {
  int base = 10;
  // A bare "0x" fails the length test, stays decimal and is refused at the "x"; "0x1F" gives 31.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // from_chars accepts no sign for unsigned types, so "-5" and "+5" fail here as they should.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

bool IsSaverSwitch(std::string_view argument) {
  return argument.size() == 2 && argument[0] == '/' && (argument[1] == 's' || argument[1] == 'S');
}

DesktopCommandLine ParseDesktopCommandLine(int argc, const char* const* argv) {
  DesktopCommandLine cl;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!IsOptionLike(arg)) {
      // Only argument 1 means anything; later ones are ignored, as they always were.
      if (!cl.argument1) cl.argument1 = std::string(arg);
      continue;
    }
    // Moves the loop's own index, so a value is not looked at as an option: "--seed --root" fails
    // because "--root" is no seed.
    auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) Fail("option '" + std::string(arg) + "' needs a value");
      return argv[++i];
    };
    if (arg == "--help") {
      cl.help = true;
    } else if (arg == "--full-redraw") {
      cl.full_redraw = true;
    } else if (arg == "--root" || arg == "-root") {
      cl.root = true;
    } else if (arg == "--window-id" || arg == "-window-id") {
      const std::string_view v = value();
      cl.window_id = ParseWindowNumber(v);
      // Zero parses as a number but is refused here, since any value left in window_id turns hack
      // mode on.
      if (!cl.window_id || *cl.window_id == 0) Fail("'" + std::string(v) + "' is not a window number");
    } else if (arg == "--seed") {
      const std::string_view v = value();
      uint64_t seed = 0;
      auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seed, 10);
      if (v.empty() || ec != std::errc() || ptr != v.data() + v.size())
        Fail("'" + std::string(v) + "' is not a seed");
      cl.seed = seed;
    } else if (arg == "--ships" || arg == "--shield") {
      const std::string_view v = value();
      const auto n = ParseInt32(v);
      if (!n) Fail("'" + std::string(v) + "' is not a whole number");
      (arg == "--ships" ? cl.ships : cl.shield) = *n;
    } else {
      Fail("unknown option '" + std::string(arg) + "'");
    }
  }
  return cl;
}

}  // namespace norvello
