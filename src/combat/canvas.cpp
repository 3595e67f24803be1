#include "combat/canvas.h"

#include <utility>

#include "common/check.h"

namespace norvello {

void Canvas::TakeScreen(Image snapshot, int32_t scale) {
  CheckFmt(scale >= 1 && scale <= kMaxScale, "a scale of %d is outside 1 .. %d", {scale, kMaxScale});
  // The window presents the visible image from its own memory at the snapshot's size: any other size
  // would show a frame cut short or read past that memory.
  const bool fits = Visible.Width() == snapshot.Width() && Visible.Height() == snapshot.Height();
  CheckFmt(!Visible.IsExternal() || fits, "the visible image is %d x %d, the snapshot %d x %d",
           {Visible.Width(), Visible.Height(), snapshot.Width(), snapshot.Height()});
  Scale = scale;
  // Two layers and no third: the snapshot becomes the background, and a bound visible image is written
  // in place.
  Background = std::move(snapshot);
  if (Visible.IsExternal())
    Visible.CopyPixelsFrom(Background);
  else
    Visible = Background;
}

}  // namespace norvello
