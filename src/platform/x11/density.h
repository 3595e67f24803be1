// How dense the X screen is: the scale at which art made for a 96-dpi screen keeps its size. Worked out
// from what the user set (GDK_SCALE, the Xft.dpi resource), else from the screen's physical size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Xlib's display, declared as Xlib declares it, so that this header brings none of Xlib's macros along.
typedef struct _XDisplay Display;

namespace norvello::x11 {

// What the density is worked out from, as the environment and the server give it.
struct DensityFacts {
  std::optional<std::string> gdk_scale;  // the GDK_SCALE environment variable, when set
  std::optional<std::string> xft_dpi;    // the Xft.dpi resource of the server's resource database
  int width_px = 0;                      // the X screen, in pixels
  int height_px = 0;
  int width_mm = 0;  // and in millimetres, as the server reports it (0: unknown)
  int height_mm = 0;
};

struct Density {
  enum class Source { GdkScale, XftDpi, PhysicalSize, Default };  // not "None": Xlib defines that
  int32_t scale = 1;
  Source source = Source::Default;
};

// The first source that holds a usable value: GDK_SCALE, a whole number of 1 or more; Xft.dpi, a number
// of dots per inch, giving ScaleForDpi (common/show_scale.h); the physical size when it is plausible
// (square pixels, a screen at least 180 mm wide, 50 to 600 dpi), likewise. Else 1. Never below 1.
Density ChooseDensity(const DensityFacts& facts);

// The Xft.dpi value in the text of a resource database (the RESOURCE_MANAGER property), matched as Xlib
// matches resources ("Xft.dpi", "Xft*dpi", "*dpi" ...); null when the text is null or holds none.
std::optional<std::string> XftDpiResource(const char* resources);

// The facts of `screen` of the display, and of this process's environment.
DensityFacts ReadDensityFacts(Display* dpy, int screen);

}  // namespace norvello::x11
