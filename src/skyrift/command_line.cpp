/*
 * Turns the program's arguments into a request without acting on it. ReadSaverCommand looks at the
 * first argument as a screen-saver switch, while ReadIdleRequest recognises the two long idle
 * options and gives kNone for other input, so that the caller can fall back to the former. Wrong
 * values do not throw: they come back as kRefused with a message.
 */
#include "skyrift/command_line.h"

namespace norvello {

SaverCommand ReadSaverCommand(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return SaverCommand::kStartSaver;
  const std::string& argument1 = arguments.front();
  if (SameTextIgnoringCase(argument1, "/s")) return SaverCommand::kStartSaver;
  // A prefix is enough here, so "/c:123" opens the options, but "/c" without the colon gives
  // kNothing.
  if (SameTextIgnoringCase(FirstCharacters(argument1, 3), "/c:")) return SaverCommand::kShowOptions;
  return SaverCommand::kNothing;
}

namespace {

// Digits, at most one point, at least one digit; nothing else (no sign, exponent, blank or comma).
bool ReadMinutes(const std::string& text, std::uint64_t& interval_ms) {
  if (text.empty() || text.size() > 20) return false;
  double value = 0;
  double scale = 1;
  bool point = false;
  bool digit = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
      if (point) {
        // Each digit after the point weighs a tenth of the one before: "12.5" runs through 1, 12
        // and 12.5.
        scale /= 10;
        value += (c - '0') * scale;
      } else {
        value = value * 10 + (c - '0');
      }
    } else {
      return false;
    }
  }
  // Turns away a lone "." (no digit) and any form of zero.
  if (!digit || value <= 0 || value > kMaxIdleMinutes) return false;
  // Adding 0.5 before the cut rounds to the nearest millisecond. A value such as 0.000001 would
  // still give 0, hence the minimum of 1.
  const double ms = value * 60000.0 + 0.5;
  interval_ms = ms < 1 ? 1 : static_cast<std::uint64_t>(ms);
  return true;
}

IdleRequest Refuse(const std::string& option, const std::string& what) {
  IdleRequest request;
  request.command = IdleCommand::kRefused;
  request.error = option + " " + what;
  return request;
}

}  // namespace

IdleRequest ReadIdleRequest(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {};
  const std::string& option = arguments.front();
  const bool service = option == "--idle";
  if (!service && option != "--idle-autostart") return {};
  const std::string wanted = std::string("wants the idle time in minutes: a positive number of at most a week, such as 10 or 0.5") +
                             (service ? "" : ", or off");
  if (arguments.size() < 2) return Refuse(option, wanted);
  if (arguments.size() > 2) return Refuse(option, "takes one value, not " + std::to_string(arguments.size() - 1));
  const std::string& value = arguments[1];
  IdleRequest request;
  if (!service && value == "off") {
    request.command = IdleCommand::kAutostartOff;
    return request;
  }
  if (!ReadMinutes(value, request.interval_ms)) {
    std::string shown;
    // Control characters become "?" and the text is cut at 40 bytes to keep the message on one
    // short line. The cast keeps bytes from 0x80 up from comparing as negative where char is
    // signed.
    for (const char c : value.substr(0, 40)) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return Refuse(option, wanted + " (got \"" + shown + (value.size() > 40 ? "...\")" : "\")"));
  }
  request.command = service ? IdleCommand::kRunService : IdleCommand::kAutostart;
  request.minutes = value;
  return request;
}

}  // namespace norvello
