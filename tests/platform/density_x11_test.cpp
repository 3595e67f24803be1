// The density of an X screen, from what the environment and the server give, without a server.
#include "platform/x11/density.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norvello::x11 {
namespace {

using Source = Density::Source;

TEST(X11Density, FirstUsableSourceWinsTable) {
  // Stands for a value that is not there at all, as opposed to the empty text, which has its own
  // row.
  const std::optional<std::string> unset;
  // 1920 x 1080 on a 527 x 296 mm screen is 92.5 dpi; on 294 x 165 mm (a 13.3" laptop) 166 dpi; 3840 x
  // 2160 on 600 x 340 mm (a 27" screen) 162 dpi.
  const struct {
    const char* name;
    // In the order GDK_SCALE, Xft.dpi, width and height in pixels, width and height in
    // millimetres.
    DensityFacts facts;
    // The dpi is divided by 96 and rounded, at least 1: 3840 pixels on 600 mm are 3840 * 25.4 /
    // 600 = 162.6 dpi, or 1.69, so 2. The step from 1 to 2 lies at 144.
    int32_t scale;
    // Checked as well because the scale alone cannot tell the sources apart: 1 comes from Xft.dpi
    // 96 and also from the default.
    Source source;
  } cases[] = {
      {"nothing known", {unset, unset, 1920, 1080, 0, 0}, 1, Source::Default},
      {"GDK_SCALE", {"2", "96", 1920, 1080, 527, 296}, 2, Source::GdkScale},
      {"GDK_SCALE 1 on a dense screen", {"1", "192", 3840, 2160, 600, 340}, 1, Source::GdkScale},
      {"GDK_SCALE 3", {"3", unset, 1920, 1080, 0, 0}, 3, Source::GdkScale},
      {"GDK_SCALE 0 is no scale", {"0", "192", 1920, 1080, 0, 0}, 2, Source::XftDpi},
      {"GDK_SCALE not a whole number", {"1.5", "192", 1920, 1080, 0, 0}, 2, Source::XftDpi},
      {"GDK_SCALE empty", {"", unset, 1920, 1080, 0, 0}, 1, Source::Default},
      {"GDK_SCALE negative", {"-2", unset, 1920, 1080, 0, 0}, 1, Source::Default},
      {"Xft.dpi 96", {unset, "96", 3840, 2160, 600, 340}, 1, Source::XftDpi},
      {"Xft.dpi 192", {unset, "192", 3840, 2160, 0, 0}, 2, Source::XftDpi},
      {"Xft.dpi 143.9 rounds down", {unset, "143.9", 1920, 1080, 0, 0}, 1, Source::XftDpi},
      {"Xft.dpi 144 rounds up", {unset, "144", 1920, 1080, 0, 0}, 2, Source::XftDpi},
      {"Xft.dpi 288", {unset, " 288 ", 1920, 1080, 0, 0}, 3, Source::XftDpi},
      {"Xft.dpi 40 is still 1", {unset, "40", 1920, 1080, 0, 0}, 1, Source::XftDpi},
      {"Xft.dpi not a number", {unset, "high", 3840, 2160, 600, 340}, 2, Source::PhysicalSize},
      {"Xft.dpi 0", {unset, "0", 1920, 1080, 0, 0}, 1, Source::Default},
      {"Xft.dpi negative", {unset, "-192", 1920, 1080, 0, 0}, 1, Source::Default},
      {"Xft.dpi absurd", {unset, "1e9", 1920, 1080, 0, 0}, 1, Source::Default},
      {"physical, ordinary", {unset, unset, 1920, 1080, 527, 296}, 1, Source::PhysicalSize},
      {"physical, a dense laptop", {unset, unset, 1920, 1080, 294, 165}, 2, Source::PhysicalSize},
      {"physical, a dense 27-inch screen", {unset, unset, 3840, 2160, 600, 340}, 2, Source::PhysicalSize},
      {"physical, the aspect ratio reported as millimetres",
       {unset, unset, 1920, 1080, 160, 90},
       1,
       Source::Default},
      {"physical, centimetres reported as millimetres",
       {unset, unset, 1920, 1080, 53, 30},
       1,
       Source::Default},
      {"physical, pixels far from square", {unset, unset, 3840, 2160, 600, 170}, 1, Source::Default},
      {"physical, only a width", {unset, unset, 1920, 1080, 527, 0}, 1, Source::Default},
      {"physical, a wall far away", {unset, unset, 1920, 1080, 5000, 2800}, 1, Source::Default},
  };
  for (const auto& c : cases) {
    const Density d = ChooseDensity(c.facts);
    EXPECT_EQ(d.scale, c.scale) << c.name;
    EXPECT_EQ(d.source, c.source) << c.name;
  }
}

TEST(X11Density, XftDpiIsFoundAsXlibMatchesResources) {
  const struct {
    const char* resources;
    // The value as text, without the blanks after the colon; turning it into a number is left to
    // ChooseDensity.
    std::optional<std::string> dpi;
  } cases[] = {
      {"Xft.dpi:\t192\n", "192"},
      {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", "144"},
      {"Xft*dpi: 120\n", "120"},
      {"*dpi: 168\n", "168"},
      {"*dpi: 96\nXft.dpi: 192\n", "192"},    // the closer match wins
      {"Xft.dpi: 192\nXft.dpi: 96\n", "96"},  // the later line replaces the earlier
      {"Xft.hinting: 1\n", std::nullopt},
      {"", std::nullopt},
      {"Emacs.dpi: 200\n", std::nullopt},
  };
  // "*" stands for any leading components, so "*dpi" applies to Xft.dpi, while "Emacs.dpi" names
  // another first component and gives nothing.
  for (const auto& c : cases) EXPECT_EQ(XftDpiResource(c.resources), c.dpi) << c.resources;
  // Xlib's XResourceManagerString returns null when the server holds no resources, so null has to
  // mean "not set" just as an empty text does.
  EXPECT_EQ(XftDpiResource(nullptr), std::nullopt);
}

}  // namespace
}  // namespace norvello::x11
