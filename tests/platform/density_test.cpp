// The scale a screen's density asks for, the same on every window system: a monitor's dots per inch on
// Windows, Xft.dpi or the physical size on X11.
#include "common/show_scale.h"

#include <gtest/gtest.h>

namespace norvello {
namespace {

TEST(PlatformDensity, ScaleTable) {
  const struct {
    double dpi;
    int32_t scale;
  } cases[] = {
      {-96, 1}, {0, 1},   {72, 1},  {96, 1},  {120, 1}, {143, 1}, {143.9, 1}, {144, 2},
      {168, 2}, {192, 2}, {239, 2}, {240, 3}, {288, 3}, {384, 4}, {1536, 16}, {6144, 64},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleForDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

}  // namespace
}  // namespace norvello
