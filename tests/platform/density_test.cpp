// The scale a monitor's density asks for.
#include <gtest/gtest.h>

#include "platform/win32/density.h"

namespace norvello::win32 {
namespace {

TEST(PlatformWin32Density, ScaleTable) {
  const struct {
    UINT dpi;
    int32_t scale;
  } cases[] = {
      {0, 1},   {72, 1},  {96, 1},  {120, 1}, {143, 1}, {144, 2},
      {168, 2}, {192, 2}, {240, 3}, {288, 3}, {384, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleForDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

}  // namespace
}  // namespace norvello::win32
