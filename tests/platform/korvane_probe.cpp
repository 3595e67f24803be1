// The end-to-end tests' helper on a real X server: known pictures on the root window and in test
// windows, a window that reports close requests, the pointer's cursor and the grabs, and a comparison
// of a screenshot with the picture it should show. On a Wayland compositor it writes each output's part
// of the pictures, for the compositor's background program, and reads the screenshots the same way.
//
//   korvane_probe paint-root                        the "desktop" picture as the root's background; prints
//                                                   "ready" and stays until killed
//   korvane_probe window X Y W H [--screenshot P] [--picture P]
//                                                   a window showing the "window" picture (--picture: P,
//                                                   seen from the root's origin); prints its id, then
//                                                   "close-request" when asked to close, and exits;
//                                                   --screenshot stores picture P as a daemon would
//                                                   ("bitmap": a depth-1 pixmap)
//   korvane_probe close WINDOW                      the close request a window manager sends
//   korvane_probe cursor                            visible pixels of the pointer's current cursor
//   korvane_probe grab                              exit 0 when the keyboard and pointer can be grabbed
//   korvane_probe compare SHOT.png P [DX DY]        the shot against picture P (seen from DX, DY) with
//                                                   pure white lightened ("plain": as P, unlightened);
//                                                   prints key=value lines
//   korvane_probe persist P W H SHOT.png...         pixels of the top-left W x H that are foreign to
//                                                   picture P in every shot: what stood still
//   korvane_probe motion A.png B.png P              two shots over picture P taken apart: what changed,
//                                                   where drawn things left or came, what stayed P
//   korvane_probe picture P W H DX DY FW FH OUT.png FW x FH pixels of picture P on a W x H layout, seen
//                                                   from DX, DY: one output's part of one desktop
//   korvane_probe blocks SHOT.png P N [ROOT_W ROOT_H]
//                                                   of the pixels foreign to P where P is one colour in
//                                                   each aligned N x N block, those in a block of more
//                                                   than one colour
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Rgb = uint32_t;  // 0xRRGGBB
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kNearWhite = 0xFFFFFE;

// The pictures, as functions of the root position on a W x H screen.
Rgb Picture(const std::string& name, int x, int y, int w, int h) {
  (void)h;
  // What a show has under it where the desktop cannot be read.
  if (name == "black") return 0x000000;
  if (name == "fine") {
    // "desktop" with detail one pixel wide: a picture kept sharp shows it, one scaled on its way loses it.
    if (x < w / 4) return kWhite;
    if (x < w / 2) return kNearWhite;
    if (x < 3 * w / 4) return (x + y) % 2 ? 0x336699 : 0x996633;
    return x % 2 ? kWhite : 0x404040;
  }
  if (name == "desktop") {
    if (x < w / 4) return kWhite;
    if (x < w / 2) return kNearWhite;
    if (x < 3 * w / 4) {
      const Rgb bands[] = {0x336699, 0x996633, 0x208040};
      return bands[(y / 24) % 3];
    }
    return ((x / 16 + y / 16) % 2 == 0) ? kWhite : 0x404040;
  }
  if (name == "alt") {
    if ((x / 64 + y / 64) % 3 == 0) return kWhite;
    return ((x + y) / 32) % 2 ? 0xC82828 : 0x2828C8;
  }
  // "window"
  return y < 20 ? kWhite : 0x005A00;
}

Rgb Lightened(Rgb c) {
  return c == kWhite ? 0xE0E0E0 : c;
}

// Every colour a picture has, lightened or not: anything else on the screen was drawn over it.
bool InPalette(const std::string& name, Rgb c) {
  if (c == kWhite || c == 0xE0E0E0) return true;
  if (name == "desktop")
    return c == kNearWhite || c == 0x336699 || c == 0x996633 || c == 0x208040 || c == 0x404040;
  if (name == "fine") return c == kNearWhite || c == 0x336699 || c == 0x996633 || c == 0x404040;
  if (name == "alt") return c == 0xC82828 || c == 0x2828C8;
  if (name == "black") return c == 0x000000;
  return c == 0x005A00;
}

Display* Open() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "korvane_probe: cannot open the display\n");
    std::exit(2);
  }
  return dpy;
}

unsigned long Pixel(Visual* v, Rgb c) {
  auto scale = [](uint32_t value8, unsigned long mask) -> unsigned long {
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return ((value8 * max + 127) / 255) << shift;
  };
  return scale((c >> 16) & 0xFF, v->red_mask) | scale((c >> 8) & 0xFF, v->green_mask) |
         scale(c & 0xFF, v->blue_mask);
}

Pixmap PicturePixmap(Display* dpy, const std::string& name, int w, int h, int ox, int oy) {
  const int screen = DefaultScreen(dpy);
  Visual* visual = DefaultVisual(dpy, screen);
  const int depth = DefaultDepth(dpy, screen);
  const int rw = DisplayWidth(dpy, screen), rh = DisplayHeight(dpy, screen);
  XImage* img = XCreateImage(dpy, visual, depth, ZPixmap, 0, nullptr, w, h, 32, 0);
  img->data = static_cast<char*>(std::malloc(static_cast<size_t>(img->bytes_per_line) * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) XPutPixel(img, x, y, Pixel(visual, Picture(name, x + ox, y + oy, rw, rh)));
  const Pixmap pm = XCreatePixmap(dpy, RootWindow(dpy, screen), w, h, depth);
  GC gc = XCreateGC(dpy, pm, 0, nullptr);
  XPutImage(dpy, pm, gc, img, 0, 0, 0, 0, w, h);
  XFreeGC(dpy, gc);
  XDestroyImage(img);
  return pm;
}

int PaintRoot() {
  Display* dpy = Open();
  const int screen = DefaultScreen(dpy);
  const Window root = RootWindow(dpy, screen);
  const Pixmap pm =
      PicturePixmap(dpy, "desktop", DisplayWidth(dpy, screen), DisplayHeight(dpy, screen), 0, 0);
  XSetWindowBackgroundPixmap(dpy, root, pm);
  XClearWindow(dpy, root);
  XSync(dpy, False);
  std::printf("ready\n");
  std::fflush(stdout);
  // Stays connected: a server resets, wallpaper and all, when its last client leaves.
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
  }
}

int MakeWindow(int x, int y, int w, int h, const char* screenshot, const char* picture) {
  Display* dpy = Open();
  const int screen = DefaultScreen(dpy);
  const Window root = RootWindow(dpy, screen);
  XSetWindowAttributes a{};
  a.override_redirect = True;  // placed exactly where asked, with or without a window manager
  a.event_mask = StructureNotifyMask;
  // A new size keeps what the window shows, as the server lets a window do: only the added part is
  // painted afresh, so a hack that reads its window back after a resize reads its own last frame.
  a.bit_gravity = NorthWestGravity;
  const Window win = XCreateWindow(dpy, root, x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWEventMask | CWBitGravity, &a);
  const Pixmap bg = PicturePixmap(dpy, picture ? picture : "window", w, h, picture ? x : 0, picture ? y : 0);
  XSetWindowBackgroundPixmap(dpy, win, bg);
  XStoreName(dpy, win, "korvane probe");
  Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, win, &wm_delete, 1);
  if (screenshot) {
    // "bitmap": a one-bit pixmap, which no TrueColor screen can show as a screenshot.
    const Pixmap shot =
        std::strcmp(screenshot, "bitmap") == 0
            ? XCreatePixmap(dpy, root, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen), 1)
            : PicturePixmap(dpy, screenshot, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen), 0, 0);
    const long value = static_cast<long>(shot);
    XChangeProperty(dpy, win, XInternAtom(dpy, "_SCREENSAVER_SCREENSHOT", False), XA_PIXMAP, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  }
  XMapRaised(dpy, win);
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == MapNotify) {
      std::printf("%lu\n", win);
      std::fflush(stdout);
    } else if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == wm_delete) {
      std::printf("close-request\n");
      std::fflush(stdout);
      XCloseDisplay(dpy);
      return 0;
    }
  }
}

// What a window manager sends when the user closes a window.
int RequestClose(unsigned long window) {
  Display* dpy = Open();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, window, False, NoEventMask, &e);
  XCloseDisplay(dpy);
  return 0;
}

int CursorPixels() {
  Display* dpy = Open();
  int event_base, error_base;
  if (!XFixesQueryExtension(dpy, &event_base, &error_base)) {
    std::fprintf(stderr, "korvane_probe: no XFIXES\n");
    return 2;
  }
  XFixesCursorImage* c = XFixesGetCursorImage(dpy);
  if (!c) return 2;
  int visible = 0;
  for (int i = 0; i < c->width * c->height; ++i)
    if ((c->pixels[i] >> 24) & 0xFF) ++visible;
  std::printf("%d\n", visible);
  XFree(c);
  XCloseDisplay(dpy);
  return 0;
}

int Grab() {
  Display* dpy = Open();
  const Window root = DefaultRootWindow(dpy);
  const bool keyboard =
      XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  const bool pointer =
      XGrabPointer(dpy, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  std::printf("keyboard=%s pointer=%s\n", keyboard ? "free" : "taken", pointer ? "free" : "taken");
  XCloseDisplay(dpy);
  return keyboard && pointer ? 0 : 1;
}

int Compare(const char* file, const std::string& picture, int dx, int dy, int root_w, int root_h) {
  int w, h, n;
  unsigned char* px = stbi_load(file, &w, &h, &n, 3);
  if (!px) {
    std::fprintf(stderr, "korvane_probe: cannot read %s\n", file);
    return 2;
  }
  long pixels = 0, same = 0, plain = 0, white = 0, white_expected = 0, lightened = 0, near_expected = 0, near_kept = 0,
       edge_white = 0, foreign = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
      const Rgb got = static_cast<Rgb>(p[0]) << 16 | static_cast<Rgb>(p[1]) << 8 | p[2];
      // The last column and row are never copied into the visible layer: they keep its fresh white.
      if (x == w - 1 || y == h - 1) {
        edge_white += got == kWhite;
        continue;
      }
      const Rgb pic = Picture(picture, x + dx, y + dy, root_w, root_h);
      ++pixels;
      same += got == Lightened(pic);
      plain += got == pic;
      foreign += !InPalette(picture, got);
      white += got == kWhite;
      if (pic == kWhite) {
        ++white_expected;
        lightened += got == 0xE0E0E0;
      }
      if (pic == kNearWhite) {
        ++near_expected;
        near_kept += got == kNearWhite;
      }
    }
  stbi_image_free(px);
  std::printf(
      "width=%d\nheight=%d\npixels=%ld\nsame=%ld\ndiffer=%ld\nplain=%ld\nwhite=%ld\nwhite_expected=%ld\n"
      "lightened=%ld\nnear_white_expected=%ld\nnear_white_kept=%ld\nedge_white=%ld\nforeign=%ld\n",
      w, h, pixels, same, pixels - same, plain, white, white_expected, lightened, near_expected, near_kept,
      edge_white, foreign);
  return 0;
}

int Persist(const std::string& picture, int w, int h, char** files, int count) {
  std::vector<unsigned char> still(static_cast<size_t>(w) * h, 1);
  for (int i = 0; i < count; ++i) {
    int sw, sh, n;
    unsigned char* px = stbi_load(files[i], &sw, &sh, &n, 3);
    if (!px || sw < w || sh < h) {
      std::fprintf(stderr, "korvane_probe: cannot read %s, or it is smaller than %dx%d\n", files[i], w, h);
      if (px) stbi_image_free(px);
      return 2;
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = px + (static_cast<size_t>(y) * sw + x) * 3;
        const Rgb got = static_cast<Rgb>(p[0]) << 16 | static_cast<Rgb>(p[1]) << 8 | p[2];
        if (InPalette(picture, got)) still[static_cast<size_t>(y) * w + x] = 0;
      }
    stbi_image_free(px);
  }
  long count_still = 0;
  for (const unsigned char s : still) count_still += s;
  std::printf("%ld\n", count_still);
  return 0;
}

// Pixels read from a PNG as 0xRRGGBB, or empty when the file cannot be read.
std::vector<Rgb> LoadRgb(const char* file, int& w, int& h) {
  int n;
  unsigned char* px = stbi_load(file, &w, &h, &n, 3);
  if (!px) return {};
  std::vector<Rgb> out(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<Rgb>(px[i * 3]) << 16 | static_cast<Rgb>(px[i * 3 + 1]) << 8 | px[i * 3 + 2];
  stbi_image_free(px);
  return out;
}

// "changed": the shots differ; "left": something drawn in A is gone in B, which shows P there again;
// "came": B shows something drawn where A showed P; "still": both show P as it should look. Things that
// move both leave places and come to new ones; a frozen screen has none of either.
int Motion(const char* file_a, const char* file_b, const std::string& picture) {
  int wa, ha, wb, hb;
  const std::vector<Rgb> a = LoadRgb(file_a, wa, ha), b = LoadRgb(file_b, wb, hb);
  if (a.empty() || b.empty() || wa != wb || ha != hb) {
    std::fprintf(stderr, "korvane_probe: cannot read %s and %s as shots of one size\n", file_a, file_b);
    return 2;
  }
  long pixels = 0, changed = 0, left = 0, came = 0, still = 0;
  for (int y = 0; y < ha - 1; ++y)  // the last row and column are never presented (see Compare)
    for (int x = 0; x < wa - 1; ++x) {
      const size_t i = static_cast<size_t>(y) * wa + x;
      const Rgb desk = Lightened(Picture(picture, x, y, wa, ha));
      ++pixels;
      changed += a[i] != b[i];
      left += a[i] != desk && b[i] == desk;
      came += a[i] == desk && b[i] != desk;
      still += a[i] == desk && b[i] == desk;
    }
  std::printf("pixels=%ld\nchanged=%ld\nleft=%ld\ncame=%ld\nstill=%ld\n", pixels, changed, left, came, still);
  return 0;
}

// Picture P as a PNG, unlightened: what a compositor's background program shows on one output.
int WritePicture(const std::string& picture, int w, int h, int dx, int dy, int fw, int fh, const char* file) {
  if (fw < 1 || fh < 1) return 2;
  std::vector<unsigned char> px(static_cast<size_t>(fw) * fh * 3);
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) {
      const Rgb c = Picture(picture, x + dx, y + dy, w, h);
      unsigned char* p = px.data() + (static_cast<size_t>(y) * fw + x) * 3;
      p[0] = c >> 16 & 0xFF;
      p[1] = c >> 8 & 0xFF;
      p[2] = c & 0xFF;
    }
  if (!stbi_write_png(file, fw, fh, 3, px.data(), fw * 3)) {
    std::fprintf(stderr, "korvane_probe: cannot write %s\n", file);
    return 2;
  }
  return 0;
}

// Things drawn n times larger with nearest-neighbour pixels, at positions that are multiples of n, fill
// whole aligned n x n blocks of one colour, and so do effects mixed with a background that is one colour
// there. Judged are the blocks where picture P (on a W x H layout) is one colour: "foreign" counts their
// drawn pixels, "mixed" those of them in a block of more than one colour; "unjudged" the drawn pixels
// elsewhere.
int Blocks(const char* file, const std::string& picture, int n, int root_w, int root_h) {
  int w, h;
  const std::vector<Rgb> px = LoadRgb(file, w, h);
  if (px.empty() || n < 1) {
    std::fprintf(stderr, "korvane_probe: cannot read %s\n", file);
    return 2;
  }
  if (root_w < 1 || root_h < 1) root_w = w, root_h = h;
  long foreign = 0, mixed = 0, unjudged = 0;
  for (int by = 0; by < h; by += n)
    for (int bx = 0; bx < w; bx += n) {
      const Rgb first = px[static_cast<size_t>(by) * w + bx];
      const Rgb picture_first = Picture(picture, bx, by, root_w, root_h);
      long drawn = 0;
      bool one_colour = true, flat = true;
      for (int y = by; y < by + n && y < h; ++y)
        for (int x = bx; x < bx + n && x < w; ++x) {
          const Rgb c = px[static_cast<size_t>(y) * w + x];
          one_colour = one_colour && c == first;
          flat = flat && Picture(picture, x, y, root_w, root_h) == picture_first;
          drawn += !InPalette(picture, c);
        }
      if (!flat) {
        unjudged += drawn;
        continue;
      }
      foreign += drawn;
      if (!one_colour) mixed += drawn;
    }
  std::printf("foreign=%ld\nmixed=%ld\nunjudged=%ld\n", foreign, mixed, unjudged);
  return 0;
}

int Usage() {
  std::fprintf(
      stderr,
      "usage: korvane_probe paint-root | window X Y W H [--screenshot P] [--picture P] | close WINDOW | cursor | grab |"
      " compare SHOT.png P [DX DY [ROOT_W ROOT_H]] | persist P W H SHOT.png... | motion A.png B.png P |"
      " picture P W H DX DY FW FH OUT.png | blocks SHOT.png P N [ROOT_W ROOT_H]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  if (cmd == "paint-root") return PaintRoot();
  if (cmd == "window" && argc >= 6 && argc % 2 == 0) {
    const char* screenshot = nullptr;
    const char* picture = nullptr;
    for (int i = 6; i + 1 < argc; i += 2) {
      if (std::strcmp(argv[i], "--screenshot") == 0) {
        screenshot = argv[i + 1];
      } else if (std::strcmp(argv[i], "--picture") == 0) {
        picture = argv[i + 1];
      } else {
        return Usage();
      }
    }
    return MakeWindow(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), screenshot,
                      picture);
  }
  if (cmd == "cursor") return CursorPixels();
  if (cmd == "close" && argc == 3) return RequestClose(std::strtoul(argv[2], nullptr, 0));
  if (cmd == "grab") return Grab();
  if (cmd == "compare" && argc >= 4) {
    const int dx = argc >= 6 ? std::atoi(argv[4]) : 0, dy = argc >= 6 ? std::atoi(argv[5]) : 0;
    const int rw = argc >= 8 ? std::atoi(argv[6]) : 1024, rh = argc >= 8 ? std::atoi(argv[7]) : 768;
    return Compare(argv[2], argv[3], dx, dy, rw, rh);
  }
  if (cmd == "persist" && argc >= 6)
    return Persist(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv + 5, argc - 5);
  if (cmd == "motion" && argc == 5) return Motion(argv[2], argv[3], argv[4]);
  if (cmd == "picture" && argc == 10)
    return WritePicture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                        std::atoi(argv[7]), std::atoi(argv[8]), argv[9]);
  if (cmd == "blocks" && (argc == 5 || argc == 7))
    return Blocks(argv[2], argv[3], std::atoi(argv[4]), argc == 7 ? std::atoi(argv[5]) : 0,
                  argc == 7 ? std::atoi(argv[6]) : 0);
  return Usage();
}
