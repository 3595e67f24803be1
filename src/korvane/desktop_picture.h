// The picture that stands in for a desktop when the recorder is given none.
#pragma once

#include <cstdint>

#include "common/image.h"

namespace norvello {

// A wallpaper, a few windows with pure white areas, and a taskbar.
Image BuiltInDesktop(int32_t width, int32_t height);

}  // namespace norvello
