/*
 * Turns the command line into KorvaneOptions and derives from it what the saver and the show need.
 * One table drives both the parser and the usage text, so an entry added there is accepted and
 * documented together. The parser first settles the mode, display or headless, then looks up each
 * option, checks it against that mode and either stores a setting's number or calls the entry's
 * apply function. Mistakes leave as UsageError. Stored settings are merged in a separate step,
 * after parsing, so help and version work without reading the store.
 */
#include "korvane/options.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "common/show_scale.h"
#include "common/image_file.h"
#include "show/saver.h"

namespace norvello {

namespace {

// The largest picture has 16384 * 16384 = 268435456 pixels, a count that still fits an int32_t.
constexpr int32_t kMaxSide = 16384;

// Bits, so the parser can test an option against the current mode with &, while the usage compares
// whole values to put each option under one heading.
enum Modes : unsigned { kDisplay = 1, kHeadless = 2, kBoth = kDisplay | kHeadless };

// An entry has either `apply` or `setting`. The parser looks at `setting` first and calls `apply`
// without a null test, so an entry with neither would crash when used.
struct OptionSpec {
  const char* name;
  const char* alias;  // another spelling, or null
  const char* value;  // the value's name in the usage, or null for a switch
  Modes modes;
  const char* help;
  // Null for a stored setting's option: the parser keeps its number under `setting`.
  void (*apply)(KorvaneOptions& o, const std::string& name, const std::string& value);
  bool linux_only = false;  // a hack's or a Linux window system's option: left out of the usage on Windows
  const ShowSetting* setting = nullptr;
};

// A lone "-", "/s" and "-5" are not options and can become argument 1. "--" does count as one, and
// then fails as unknown.
bool IsOptionLike(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  const char c = arg[1];
  return c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <class T>
T Number(const std::string& name, const std::string& text) {
  // from_chars takes no leading blank or plus sign, and a minus only for signed types, so "--seed
  // -1" is reported as not a whole number. Comparing p with end refuses trailing text such as
  // "12x".
  T value{};
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value, 10);
  // A whole number that does not fit is a different mistake from one that is not a number at all.
  if (!text.empty() && ec == std::errc::result_out_of_range && p == end)
    throw UsageError(name + " " + text + " is out of range: it must be " +
                     std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()));
  if (text.empty() || ec != std::errc() || p != end)
    throw UsageError(name + " needs a whole number, not \"" + text + "\"");
  return value;
}

std::filesystem::path FileName(const std::string& name, const std::string& text) {
  if (text.empty()) throw UsageError(name + " needs a file name");
  // The command line is UTF-8 (ProgramArguments); on POSIX systems the bytes pass unchanged.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

void ParseSize(const std::string& name, const std::string& text, KorvaneOptions& o) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) throw UsageError(name + " needs WIDTHxHEIGHT, not \"" + text + "\"");
  int64_t w = 0, h = 0;
  try {
    // Read as 64-bit numbers so that a side such as 5000000000 reaches the range check below
    // instead of failing as an int32_t. A second "x", as in "800x600x2", stays in the height's
    // text and makes it fail.
    w = Number<int64_t>(name, text.substr(0, x));
    h = Number<int64_t>(name, text.substr(x + 1));
  } catch (const UsageError&) {
    throw UsageError(name + " needs WIDTHxHEIGHT, not \"" + text + "\"");
  }
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
    throw UsageError(name + " " + text + ": each side must be 1 to " + std::to_string(kMaxSide));
  o.width = static_cast<int32_t>(w);
  o.height = static_cast<int32_t>(h);
}

using S = const std::string&;
const OptionSpec kSeed = {"--seed", nullptr, "S", kBoth, "replay a show (otherwise seeded from the clock)",
                          [](KorvaneOptions& o, S n, S v) { o.seed = Number<uint64_t>(n, v); }};

// After --seed, one option per stored setting, then these.
const OptionSpec kOtherOptions[] = {
    {"--full-redraw", nullptr, nullptr, kBoth, "compose every frame over the whole screen (the reference)",
     [](KorvaneOptions& o, S, S) { o.full_redraw = true; }},
    {"--scale", nullptr, "N", kBoth, "draw the fight N times larger (else as the screen's density asks)",
     [](KorvaneOptions& o, S n, S v) {
       o.scale = Number<int32_t>(n, v);
       if (*o.scale < 1 || *o.scale > kMaxScale)
         throw UsageError(n + " " + v + ": must be 1 to " + std::to_string(kMaxScale));
     }},
    {"--root", "-root", nullptr, kDisplay, "draw into XSCREENSAVER_WINDOW, else the root window (a hack)",
     [](KorvaneOptions& o, S, S) { o.root = true; }, true},
    {"--window-id", "-window-id", "ID", kDisplay, "draw into that window (a hack)",
     [](KorvaneOptions& o, S n, S v) {
       // Zero is refused as well: X11 uses it for "no window".
       o.window_id = ParseWindowNumber(v);
       if (!o.window_id || *o.window_id == 0) throw UsageError(n + ": \"" + v + "\" is not a window number");
     },
     true},
    {"--backend", nullptr, "NAME", kDisplay, "x11 or wayland (else wayland where WAYLAND_DISPLAY names one)",
     [](KorvaneOptions& o, S n, S v) {
       if (v == "x11") o.backend = DisplayBackend::kX11;
       else if (v == "wayland") o.backend = DisplayBackend::kWayland;
       else throw UsageError(n + " needs x11 or wayland, not \"" + v + "\"");
     },
     true},
    {"--report-first-frame", nullptr, nullptr, kDisplay, "write when the first frame is on the screen",
     [](KorvaneOptions& o, S, S) { o.report_first_frame = true; }},
    {"--report-tick-rate", nullptr, nullptr, kDisplay,
     "write at the end how many ticks a second the show ran",
     [](KorvaneOptions& o, S, S) { o.report_tick_rate = true; }},
    {"--headless", nullptr, nullptr, kHeadless, "play the show in memory, without a display",
     [](KorvaneOptions& o, S, S) { o.headless = true; }},
    {"--size", nullptr, "WxH", kHeadless, "the screen's size (1024x768)",
     [](KorvaneOptions& o, S n, S v) { ParseSize(n, v, o); }},
    {"--ticks", nullptr, "N", kHeadless, "play N ticks, the set-up tick included (required)",
     [](KorvaneOptions& o, S n, S v) {
       o.ticks = Number<int64_t>(n, v);
       if (o.ticks < 0) throw UsageError(n + " cannot be negative");
     }},
    {"--background", nullptr, "FILE", kHeadless, "the desktop picture, BMP or PNG (else a built-in one)",
     [](KorvaneOptions& o, S n, S v) { o.background = FileName(n, v); }},
    {"--trace", nullptr, "FILE", kHeadless, "write the world after every tick as JSON lines",
     [](KorvaneOptions& o, S n, S v) { o.trace = FileName(n, v); }},
    {"--frame-out", nullptr, "FILE", kHeadless, "write the last frame (.png or .bmp)",
     [](KorvaneOptions& o, S n, S v) {
       o.frame_out = FileName(n, v);
       // The writer's own test: a bare ".png" is a hidden file's name without an extension.
       if (!IsSavableImageName(o.frame_out)) throw UsageError(n + " needs a name ending in .png or .bmp");
     }},
    {"--frames-dir", nullptr, "DIR", kHeadless, "write every frame as a numbered PNG into DIR",
     [](KorvaneOptions& o, S n, S v) { o.frames_dir = FileName(n, v); }},
    {"--help", nullptr, nullptr, kBoth, "show this text", [](KorvaneOptions& o, S, S) { o.help = true; }},
    {"--version", nullptr, nullptr, kBoth, "show the version",
     [](KorvaneOptions& o, S, S) { o.version = true; }},
};

// Built at the first call and unchanged afterwards, which keeps the pointers that Find hands out
// valid. The table's order is also the order of the usage text within each heading.
const std::vector<OptionSpec>& Options() {
  static const std::vector<OptionSpec> options = [] {
    std::vector<OptionSpec> all{kSeed};
    for (const ShowSetting* setting : kStoredSettings)
      all.push_back({setting->option, nullptr, setting->value_name, kBoth, setting->help,
                     nullptr, false, setting});
    all.insert(all.end(), std::begin(kOtherOptions), std::end(kOtherOptions));
    return all;
  }();
  return options;
}

// Matches the whole name or alias, so abbreviations are unknown options. The result is null when
// nothing matches.
const OptionSpec* Find(std::string_view name) {
  for (const OptionSpec& spec : Options())
    if (name == spec.name || (spec.alias != nullptr && name == spec.alias)) return &spec;
  return nullptr;
}

void AppendOptions(std::string& out, Modes modes) {
  for (const OptionSpec& spec : Options()) {
    // Equality, not a bit test: an option for both modes would otherwise appear again under each
    // mode's heading.
    if (spec.modes != modes) continue;
#ifdef _WIN32
    if (spec.linux_only) continue;
#endif
    std::string left = std::string("  ") + spec.name + (spec.value ? std::string(" ") + spec.value : "");
    // The help text starts at column 24, or two blanks after a longer name: "  --ticks N" is 11
    // characters and is padded to 24.
    left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
    out += left + spec.help + '\n';
  }
}

}  // namespace

std::string Usage() {
  std::string out =
      "usage: Korvane [/s | WINDOW] [OPTIONS]          the saver on the display\n"
      "       Korvane --headless --ticks N [OPTIONS]   a show in memory, recorded\n"
      "\n"
#ifdef _WIN32
      "  /s                    stay above every other window\n"
#else
      "  /s                    stay above every other window, giving way to a screen locker\n"
#endif
      "  WINDOW                a window number (decimal or 0x...) asked to close when Korvane ends\n";
  AppendOptions(out, kBoth);
  out += "\nOn the display:\n";
  AppendOptions(out, kDisplay);
  out += "\nWith --headless:\n";
  AppendOptions(out, kHeadless);
  return out;
}

KorvaneOptions ParseOptions(const std::vector<std::string>& args) {
  KorvaneOptions o;
  // The mode is needed before any option can be judged, so "--ticks 5 --headless" works as well as
  // the reverse order.
  for (const std::string& arg : args) o.headless = o.headless || arg == "--headless";
  const Modes mode = o.headless ? kHeadless : kDisplay;
  // Tracked apart from the number because 0 ticks is an accepted request.
  bool have_ticks = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!IsOptionLike(arg)) {
      if (o.headless) throw UsageError("unexpected argument \"" + arg + "\" with --headless");
      // Only argument 1 means anything; later ones are ignored.
      if (!o.argument1) o.argument1 = arg;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    // Only the double-dash form is split, and at the first "=", so "--trace=a=b.json" keeps
    // "a=b.json" as its value.
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const OptionSpec* spec = Find(name);
    if (spec == nullptr) throw UsageError("unknown option \"" + name + "\"");
    if ((spec->modes & mode) == 0)
      throw UsageError(name + (o.headless ? " does not go with --headless" : " goes only with --headless"));
    if (spec->value == nullptr && value) throw UsageError(name + " takes no value");
    // The next argument is taken whatever it looks like: "--ticks -5" is answered with "cannot be
    // negative", not as an unknown option. An empty value after "=" counts as given and leaves the
    // next argument alone.
    if (spec->value != nullptr && !value) {
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      value = args[++i];
    }
    if (spec->setting != nullptr)
      o.settings[spec->setting] = Number<int32_t>(name, *value);
    else
      spec->apply(o, name, value.value_or(""));
    have_ticks = have_ticks || std::string_view(spec->name) == "--ticks";
  }
  // Tested after the loop, since --help or --version may come anywhere and lifts the requirement.
  // Neither stops the parsing, so a wrong option beside them is still an error.
  if (o.headless && !have_ticks && !o.help && !o.version) throw UsageError("--headless needs --ticks N");
  // ChooseBackend lets a hack win over a forced backend; without this test the user's choice of
  // Wayland would be dropped silently.
  if (o.backend == DisplayBackend::kWayland && o.HackMode())
    throw UsageError("--root and --window-id draw into an X window: they do not go with --backend wayland");
  return o;
}

SaverOptions SaverOptionsFrom(const KorvaneOptions& options) {
  SaverOptions saver;
  saver.argument1 = options.argument1;
  saver.hack_mode = options.HackMode();
  saver.seed = options.seed;
  saver.report_first_frame = options.report_first_frame;
  saver.report_tick_rate = options.report_tick_rate;
  saver.scale = options.scale;
  return saver;
}

// Later sources win: the stored values replace the defaults, then the command line replaces single
// fields. A hack starts from its own defaults and does not call `read_stored`, so it needs no
// usable store. Exceptions from `read_stored` pass to the caller. Ranges are not checked here;
// main hands the result to KeepInRange.
ShowValues ChooseShowValues(const KorvaneOptions& options,
                            const std::function<ShowValues()>& read_stored) {
  ShowValues chosen = kHackDefaults;
  if (!options.HackMode()) chosen = read_stored();
  // Each setting carries a pointer to its member of ShowValues, so a new stored setting needs no
  // change here.
  for (const auto& [setting, value] : options.settings) chosen.*setting->field = value;
  return chosen;
}

}  // namespace norvello
