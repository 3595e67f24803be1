// The desktop before the show: each output copied by the compositor (wlr screencopy), put into its part
// of the layout; where no compositor copies, one picture of the whole desktop from the desktop portal.
#pragma once

#include <string>
#include <vector>

#include "common/image.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/layout.h"

namespace norvello::wayland {

struct Snapshot {
  Image picture;                    // the layout's size; black where nothing could be read
  std::vector<std::string> notes;   // one line for each output, or for all, that stayed black
};

// Blocks until every output's copy is done or refused; the outputs must not show our surfaces yet.
Snapshot TakeSnapshot(Connection& connection, const Layout& layout);

// Puts a copy of `width` x `height` pixels (XRGB or XBGR words, rows `stride_bytes` apart, upside down
// when `y_invert`) of an output with the wl_output `transform` into `part` of `into`, turned back the way
// the desktop shows it and scaled to the part's size where they differ.
void PutCopy(Image& into, const Rect& part, const uint8_t* pixels, int32_t width, int32_t height,
             int32_t stride_bytes, bool bgr, bool y_invert, int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL);

// Puts a picture of the whole desktop (the desktop portal's) over all of `into`, scaled to its size.
void PutPicture(Image& into, const Image& desktop);

}  // namespace norvello::wayland
