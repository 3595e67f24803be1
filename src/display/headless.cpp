/*
 * Runs a show without a window for a fixed number of ticks and writes the trace and pictures asked
 * for. RunHeadless drives it: ParseHeadlessOptions turns the command line into options, a loaded
 * picture or the one from BuiltInDesktop becomes the snapshot that starts the Show, and each tick
 * that succeeds can add a TraceLine and a numbered picture. The JSON helpers append to one string
 * and leave a comma after each field, which Close then turns into the bracket.
 */
#include "display/headless.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string_view>

#include "display/image_io.h"
#include "display/show.h"

namespace norvello {
namespace {

constexpr int32_t kMaxSide = 16384;

// The number must fill the whole text: "12x", " 5" and "+5" give nullopt, as does a value that
// does not fit T.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return value;
}

// T also sets the range: "-1" is refused for the unsigned seed, and 3000000000 for the 32-bit ship
// count, both with this same message.
template <class T>
T NumberOption(const std::string& name, const std::string& text) {
  const std::optional<T> v = ParseNumber<T>(text);
  if (!v) throw UsageError(name + " needs a whole number, not \"" + text + "\"");
  return *v;
}

// Splits at the first x, so "640x480" gives 640 and 480, while "640x480x2" fails because "480x2"
// is no number. The sides are read as 64 bits so that 5000000000 gets the message about the range,
// not the one about the form.
void ParseSize(const std::string& text, HeadlessOptions& o) {
  const size_t x = text.find_first_of("xX");
  const std::optional<int64_t> w =
      x == std::string::npos ? std::nullopt : ParseNumber<int64_t>(text.substr(0, x));
  const std::optional<int64_t> h =
      x == std::string::npos ? std::nullopt : ParseNumber<int64_t>(text.substr(x + 1));
  if (!w || !h) throw UsageError("--size needs WIDTHxHEIGHT, not \"" + text + "\"");
  if (*w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
    throw UsageError("--size " + text + ": each side must be 1 to " + std::to_string(kMaxSide));
  // The range check above keeps both casts from losing anything.
  o.width = static_cast<int32_t>(*w);
  o.height = static_cast<int32_t>(*h);
}

void AppendDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";  // JSON has no infinities; never expected in a show
    return;
  }
  // 17 significant digits are enough to read the same double back. The longest result, with sign
  // and exponent, has 24 characters.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  out += buf;
}

void AppendField(std::string& out, const char* name, double v) {
  out += '"';
  out += name;
  out += "\":";
  AppendDouble(out, v);
  out += ',';
}

// Callers write int64_t{...} to reach this overload; a plain int32_t would be ambiguous between
// the double, int64_t and bool versions.
void AppendField(std::string& out, const char* name, int64_t v) {
  out += '"';
  out += name;
  out += "\":";
  out += std::to_string(v);
  out += ',';
}

void AppendField(std::string& out, const char* name, bool v) {
  out += '"';
  out += name;
  out += "\":";
  out += v ? "true" : "false";
  out += ',';
}

// Replaces the comma after the last field of an object or list with its closing bracket.
void Close(std::string& out, char bracket) {
  // An empty list still ends in its opening bracket, so the closing one is appended: "[" becomes
  // "[]". The string must not be empty.
  if (out.back() == ',')
    out.back() = bracket;
  else
    out += bracket;
}

// A missing target or owner is traced as 0.
int64_t IdOf(const TShip* s) {
  return s != nullptr ? s->Id : 0;
}

// x1 and y1 are exclusive. Clipping to the picture lets callers pass fixed positions that fall
// outside a small one.
void FillRect(Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color c) {
  const Rect r = Intersect({x0, y0, x1, y1}, image.Bounds());
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Right; ++x) image.SetPixel(x, y, c);
}

// Red is the lowest byte: Rgb(1, 2, 3) is 0x030201.
constexpr Color Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | (g << 8) | (b << 16);
}

// A window: a title bar with its buttons, a frame, and a body in `body`.
void DrawWindow(Image& d, int32_t x, int32_t y, int32_t w, int32_t h, Color body) {
  // The frame is a filled rectangle one pixel larger on each side; the title bar and body painted
  // over it leave only its edge.
  FillRect(d, x - 1, y - 1, x + w + 1, y + h + 1, Rgb(70, 74, 84));
  FillRect(d, x, y, x + w, y + 24, Rgb(52, 92, 168));
  // The buttons run from right to left, 12 pixels square and 22 apart; the first, at the right, is
  // the red one.
  for (int32_t i = 0; i < 3; ++i)
    FillRect(d, x + w - 22 - 22 * i, y + 6, x + w - 10 - 22 * i, y + 18,
             i == 0 ? Rgb(214, 86, 70) : Rgb(200, 210, 230));
  FillRect(d, x + 10, y + 9, x + 10 + std::min(w / 3, 160), y + 15, Rgb(230, 236, 250));
  FillRect(d, x, y + 24, x + w, y + h, body);
}

// Lines of "text" in a window body.
void DrawText(Image& d, int32_t x, int32_t y, int32_t w, int32_t h, Color ink) {
  // With h = 30 this draws two lines: 8 and 22 are below 30, 36 is not.
  for (int32_t line = 0; y + 14 * line + 8 < y + h; ++line) {
    // Varies the length from 45 to 94 percent of w without random numbers: the first three lines
    // take 45, 82 and 69 percent.
    const int32_t len = w * (45 + (line * 37) % 50) / 100;
    FillRect(d, x, y + 14 * line, x + len, y + 14 * line + 6, ink);
  }
}

}  // namespace

// Only the exact word counts, so "--headless=1" does not select this mode.
bool IsHeadlessCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) return true;
  return false;
}

std::string HeadlessUsage() {
  return "usage: Korvane --headless [--size WxH] --ticks N [--seed S] [--ships N] [--shield N] "
         "[--background FILE] [--trace FILE.jsonl] [--frame-out FILE] [--frames-dir DIR] [--full-redraw]";
}

// Expects the arguments without the program name. Each option only assigns its own field, so their
// order is free and a repeated option replaces the earlier value.
HeadlessOptions ParseHeadlessOptions(const std::vector<std::string>& args) {
  HeadlessOptions o;
  bool have_ticks = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (name == "--headless") continue;
    if (name == "--full-redraw") {
      o.full_redraw = true;
      continue;
    }
    // Cuts at the first '=', so "--trace=a=b" names the file "a=b". The value must be taken before
    // the name is shortened.
    if (name.rfind("--", 0) == 0 && name.find('=') != std::string::npos) {
      value = name.substr(name.find('=') + 1);
      name = name.substr(0, name.find('='));
    }
    static const char* const kWithValue[] = {"--size",  "--ticks",     "--seed",
                                             "--ships", "--shield",    "--background",
                                             "--trace", "--frame-out", "--frames-dir"};
    bool known = false;
    for (const char* k : kWithValue) known = known || name == k;
    // Tested before a value is fetched, so that an unknown last option is reported as unknown and
    // not as lacking a value.
    if (!known) throw UsageError("unknown option \"" + args[i] + "\"");
    if (!value) {
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      // The next argument is taken whatever it looks like: "--ticks --seed" fails because "--seed"
      // is not a number.
      value = args[++i];
    }
    const std::string& v = *value;
    if (name == "--size") {
      ParseSize(v, o);
    } else if (name == "--ticks") {
      o.ticks = NumberOption<int64_t>(name, v);
      if (o.ticks < 0) throw UsageError("--ticks cannot be negative");
      have_ticks = true;
    } else if (name == "--seed") {
      o.seed = NumberOption<uint64_t>(name, v);
    } else if (name == "--ships") {
      o.ships = NumberOption<int32_t>(name, v);
    } else if (name == "--shield") {
      o.shield = NumberOption<int32_t>(name, v);
    } else if (v.empty()) {
      // The options from here on take a path; the number and size parsers above refuse an empty
      // value themselves.
      throw UsageError(name + " needs a file name");
    } else if (name == "--background") {
      try {
        // Loading during parsing makes an unreadable picture a usage error, reported before the
        // show starts.
        o.background = LoadImageFile(v);
      } catch (const ImageFileError& e) {
        throw UsageError(std::string("--background: ") + e.what());
      }
    } else if (name == "--trace") {
      o.trace = v;
    } else if (name == "--frame-out") {
      // The picture is saved only after the last tick, so a wrong ending is refused now rather
      // than after the whole run.
      if (!IsSavableImageName(v)) throw UsageError("--frame-out needs a name ending in .png or .bmp");
      o.frame_out = v;
    } else {
      // Only --frames-dir is left here. A name added to kWithValue without a branch of its own
      // would end up here too.
      o.frames_dir = v;
    }
  }
  if (!have_ticks) throw UsageError("--ticks N is required");
  return o;
}

// Builds one JSON object without a line end, which the caller adds. An empty world at tick 3 gives
// {"tick":3,"ships":[],"fires":[],"explosions":[]}.
std::string TraceLine(int64_t tick, const World& w) {
  std::string out = "{\"tick\":" + std::to_string(tick) + ",\"ships\":[";
  for (const auto& s : w.Ships) {
    out += '{';
    AppendField(out, "id", int64_t{s->Id});
    AppendField(out, "x", s->X);
    AppendField(out, "y", s->Y);
    AppendField(out, "tx", int64_t{s->TargetX});
    AppendField(out, "ty", int64_t{s->TargetY});
    AppendField(out, "heading", s->Heading);
    AppendField(out, "course", s->Course);
    AppendField(out, "speed", s->Speed);
    AppendField(out, "avg", s->AvgSpeed);
    AppendField(out, "clock", int64_t{s->Clock});
    AppendField(out, "level", int64_t{s->Level});
    AppendField(out, "kills", int64_t{s->Kills});
    AppendField(out, "shield", int64_t{s->Shield});
    AppendField(out, "target", IdOf(s->Target));
    AppendField(out, "evading", s->Evading);
    AppendField(out, "wrecked", s->Wrecked);
    Close(out, '}');
    out += ',';
  }
  Close(out, ']');
  out += ",\"fires\":[";
  for (const auto& f : w.Fires) {
    out += '{';
    AppendField(out, "x", f->X);
    AppendField(out, "y", f->Y);
    AppendField(out, "angle", f->Angle);
    AppendField(out, "life", int64_t{f->Life});
    AppendField(out, "owner", IdOf(f->Owner));
    AppendField(out, "color", int64_t{f->Color});
    Close(out, '}');
    out += ',';
  }
  Close(out, ']');
  out += ",\"explosions\":[";
  for (const auto& e : w.Explosions) {
    out += '{';
    AppendField(out, "x", int64_t{e->X});
    AppendField(out, "y", int64_t{e->Y});
    AppendField(out, "timer", int64_t{e->Timer});
    Close(out, '}');
    out += ',';
  }
  Close(out, ']');
  out += '}';
  return out;
}

// Uses no random numbers, so a given size always gives the same picture. Later shapes cover
// earlier ones, which makes the drawing order the stacking order, with the taskbar on top.
Image BuiltInDesktop(int32_t width, int32_t height) {
  Image d(width, height);
  // Wallpaper: a dark diagonal dusk gradient with a soft glow low on the left.
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // u and v run from 0 to 1 across the picture; a side of one pixel would otherwise divide by
      // zero.
      const double u = width > 1 ? static_cast<double>(x) / (width - 1) : 0;
      const double v = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
      const double t = (u + v) / 2;
      // The glow is 1 a quarter of the way across and four fifths down, and fades to about 0.22 at
      // a distance of 0.5.
      const double glow = std::exp(-((u - 0.25) * (u - 0.25) + (v - 0.8) * (v - 0.8)) * 6);
      const double r = 12 + 46 * t + 70 * glow, g = 22 + 34 * (1 - t) + 44 * glow,
                   b = 44 + 56 * (1 - t) + 18 * glow;
      d.SetPixel(x, y,
                 Rgb(static_cast<uint32_t>(std::min(r, 255.0)), static_cast<uint32_t>(std::min(g, 255.0)),
                     static_cast<uint32_t>(std::min(b, 255.0))));
    }
  }
  // Desktop icons down the left.
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t y = 20 + 76 * i;
    FillRect(d, 22, y, 62, y + 40, i % 2 ? Rgb(236, 196, 84) : Rgb(120, 170, 230));
    FillRect(d, 16, y + 48, 68, y + 54, Rgb(255, 255, 255));
  }
  const int32_t taskbar = 40;
  // Stays at least 1 on a picture no taller than the taskbar, so the window sizes taken from it
  // never go negative.
  const int32_t work_h = std::max(height - taskbar, 1);
  // An editor with a pure white page.
  {
    // Windows scale with the picture: at 1000x840, work_h is 800 and this one is 440x416 at (120,
    // 64).
    const int32_t x = width * 12 / 100, y = work_h * 8 / 100, w = width * 44 / 100, h = work_h * 52 / 100;
    DrawWindow(d, x, y, w, h, Rgb(255, 255, 255));
    DrawText(d, x + 16, y + 40, w - 32, h - 52, Rgb(90, 96, 110));
  }
  // A file browser with a grey side bar and a white list.
  {
    const int32_t x = width * 46 / 100, y = work_h * 40 / 100, w = width * 44 / 100, h = work_h * 50 / 100;
    DrawWindow(d, x, y, w, h, Rgb(246, 246, 248));
    FillRect(d, x, y + 24, x + w / 4, y + h, Rgb(218, 222, 230));
    DrawText(d, x + 12, y + 40, w / 4 - 24, h - 52, Rgb(120, 126, 140));
    FillRect(d, x + w / 4 + 10, y + 34, x + w - 10, y + h - 10, Rgb(255, 255, 255));
    // Stops before a row whose 18-pixel icon would reach the lower edge of the white list.
    for (int32_t row = 0; y + 44 + 26 * row + 18 < y + h - 10; ++row) {
      FillRect(d, x + w / 4 + 20, y + 44 + 26 * row, x + w / 4 + 38, y + 62 + 26 * row, Rgb(236, 196, 84));
      FillRect(d, x + w / 4 + 48, y + 50 + 26 * row, x + w / 4 + 48 + w / 3, y + 56 + 26 * row,
               Rgb(80, 86, 100));
    }
  }
  // A small dialog with a button.
  {
    const int32_t x = width * 64 / 100, y = work_h * 10 / 100, w = width * 26 / 100, h = work_h * 22 / 100;
    DrawWindow(d, x, y, w, h, Rgb(255, 255, 255));
    DrawText(d, x + 14, y + 38, w - 28, h / 2 - 20, Rgb(60, 64, 74));
    FillRect(d, x + w - 90, y + h - 36, x + w - 14, y + h - 12, Rgb(52, 92, 168));
  }
  // The taskbar, with a start button, open windows and the clock.
  FillRect(d, 0, height - taskbar, width, height, Rgb(30, 34, 42));
  FillRect(d, 0, height - taskbar, width, height - taskbar + 1, Rgb(80, 86, 100));
  FillRect(d, 8, height - taskbar + 7, 34, height - 7, Rgb(86, 160, 226));
  for (int32_t i = 0; i < 3; ++i)
    FillRect(d, 48 + 150 * i, height - taskbar + 6, 186 + 150 * i, height - 6,
             i == 0 ? Rgb(70, 78, 96) : Rgb(48, 54, 66));
  FillRect(d, width - 70, height - taskbar + 15, width - 16, height - 17, Rgb(220, 224, 232));
  return d;
}

// Returns 0 on success, 1 when the run fails and 2 for a bad command line. argv must hold at least
// the program name.
int RunHeadless(int argc, const char* const* argv, const std::filesystem::path& frames_fallback_dir,
                std::ostream& err) {
  HeadlessOptions o;
  try {
    o = ParseHeadlessOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    err << "Korvane: " << e.what() << "; " << HeadlessUsage() << '\n';
    return 2;
  }
  try {
    std::ofstream trace;
    if (!o.trace.empty()) {
      // Opened before the show starts, so that a path that cannot be written ends the run before
      // the first tick.
      trace.open(o.trace, std::ios::trunc);
      if (!trace) throw std::runtime_error("cannot write the trace \"" + o.trace.string() + "\"");
    }
    if (!o.frames_dir.empty()) std::filesystem::create_directories(o.frames_dir);

    ShowSettings settings;
    settings.ships = o.ships;
    settings.shield = o.shield;
    settings.frames_fallback_dir = frames_fallback_dir;
    settings.full_redraw = o.full_redraw;
    Show show(settings);

    // Black remains wherever a given background does not cover the requested size.
    Image snapshot(o.width, o.height, kBlack);
    if (o.background)
      snapshot.CopyRect(0, 0, *o.background, o.background->Bounds());
    else
      snapshot = BuiltInDesktop(o.width, o.height);
    // A seed taken from the clock is printed, so that the run can be repeated with --seed.
    const uint64_t seed = o.seed ? *o.seed : SeedFromClock();
    if (!o.seed) err << "Korvane: seed " << seed << '\n';
    show.Start(std::move(snapshot), seed);

    // Ticks count from 1. With --ticks 0 the loop is skipped, and --frame-out saves the show as it
    // started.
    for (int64_t k = 1; k <= o.ticks; ++k) {
      try {
        show.Tick();
      } catch (const FrameFileError&) {
        // Passed on to the outer handler, which ends the run with 1; the handler below would only
        // report it and carry on.
        throw;
      } catch (const std::exception& e) {
        // A failed drawing tick is reported and the show goes on, as on the desktop.
        err << "Korvane: tick " << k << ": " << e.what() << '\n';
        // Skips the trace line and the picture too, so a failed tick leaves a gap in both
        // numberings.
        continue;
      }
      if (trace.is_open()) trace << TraceLine(k, show.world()) << '\n';
      if (!o.frames_dir.empty()) {
        char name[32];
        // Tick 7 becomes frame-00007.png. Numbers above 99999 just grow longer, and even 19 digits
        // fit the buffer.
        std::snprintf(name, sizeof name, "frame-%05lld.png", static_cast<long long>(k));
        SaveImageFile(o.frames_dir / name, show.Visible());
      }
    }
    if (trace.is_open()) {
      // Writes in the loop go unchecked, but a failed one leaves the stream marked as failed, and
      // closing flushes what is still buffered, so one test here covers them all.
      trace.close();
      if (!trace) throw std::runtime_error("cannot write the trace \"" + o.trace.string() + "\"");
    }
    if (!o.frame_out.empty()) SaveImageFile(o.frame_out, show.Visible());
  } catch (const std::exception& e) {
    err << "Korvane: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace norvello
