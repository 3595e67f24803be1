#include "platform/wayland/snapshot.h"

#include <chrono>
#include <memory>

#include "platform/portal/screenshot.h"
#include "platform/wayland/shm_buffer.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace norvello::wayland {

namespace {

// How long the desktop portal may take: a screen saver that waits longer looks hung.
constexpr std::chrono::milliseconds kPortalPatience{2000};

// One output's copy, as the compositor describes and then delivers it.
struct Copy {
  Connection* connection;
  zwlr_screencopy_frame_v1* frame = nullptr;
  std::unique_ptr<ShmBuffer> buffer;
  uint32_t format = 0;
  int32_t width = 0, height = 0, stride = 0;
  bool have_format = false;
  bool y_invert = false;
  bool ready = false, failed = false;
};

bool Supported(uint32_t format) {
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 ||
         format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

void StartCopy(Copy& c) {
  if (c.buffer || c.failed) return;
  if (!c.have_format) {
    c.failed = true;
    return;
  }
  try {
    c.buffer = std::make_unique<ShmBuffer>(c.connection->shm(), c.width, c.height, c.format, c.stride);
  } catch (const std::exception&) {
    c.failed = true;
    return;
  }
  zwlr_screencopy_frame_v1_copy(c.frame, c.buffer->get());
}

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
              uint32_t stride) {
  auto& c = *static_cast<Copy*>(data);
  if (c.have_format || !Supported(format)) return;
  c.format = format;
  c.width = static_cast<int32_t>(width);
  c.height = static_cast<int32_t>(height);
  c.stride = static_cast<int32_t>(stride);
  c.have_format = true;
  // Before version 3 the compositor announces nothing more: copy now.
  if (c.connection->screencopy_version() < 3) StartCopy(c);
}
void OnFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  static_cast<Copy*>(data)->y_invert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}
void OnReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  static_cast<Copy*>(data)->ready = true;
}
void OnFailed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->failed = true; }
void OnDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) { StartCopy(*static_cast<Copy*>(data)); }

const zwlr_screencopy_frame_v1_listener kFrameListener = {OnBuffer, OnFlags,  OnReady,     OnFailed,
                                                          OnDamage, OnDmabuf, OnBufferDone};

std::string NameOf(const Output& o, size_t index) {
  return o.name.empty() ? "output " + std::to_string(index + 1) : o.name;
}

}  // namespace

void PutCopy(Image& into, const Rect& part, const uint8_t* pixels, int32_t width, int32_t height,
             int32_t stride_bytes, bool bgr, bool y_invert, int32_t transform) {
  const Rect clipped = Intersect(part, into.Bounds());
  if (clipped.Empty() || width <= 0 || height <= 0) return;
  // The copy is the output's pixels as it scans them out: the desktop turned by the output's transform
  // (90 and 270 swap its sides), then, with y_invert, stored bottom row first.
  const bool turned = (transform & 1) != 0;
  const int64_t lw = turned ? height : width, lh = turned ? width : height;
  const int64_t pw = part.Width(), ph = part.Height();
  const int64_t right = width - 1, bottom = height - 1;
  for (int32_t y = clipped.Top; y < clipped.Bottom; ++y) {
    const int64_t ly = (y - part.Top) * lh / ph;
    uint32_t* out = into.Row(y);
    for (int32_t x = clipped.Left; x < clipped.Right; ++x) {
      const int64_t lx = (x - part.Left) * lw / pw;
      int64_t sx = lx, sy = ly;
      switch (transform) {
        case WL_OUTPUT_TRANSFORM_90: sx = ly, sy = bottom - lx; break;
        case WL_OUTPUT_TRANSFORM_180: sx = right - lx, sy = bottom - ly; break;
        case WL_OUTPUT_TRANSFORM_270: sx = right - ly, sy = lx; break;
        case WL_OUTPUT_TRANSFORM_FLIPPED: sx = right - lx; break;
        case WL_OUTPUT_TRANSFORM_FLIPPED_90: sx = ly, sy = lx; break;
        case WL_OUTPUT_TRANSFORM_FLIPPED_180: sy = bottom - ly; break;
        case WL_OUTPUT_TRANSFORM_FLIPPED_270: sx = right - ly, sy = bottom - lx; break;
        default: break;
      }
      if (y_invert) sy = bottom - sy;
      const uint32_t word = reinterpret_cast<const uint32_t*>(pixels + sy * stride_bytes)[sx];
      // The stored word is 0x00RRGGBB; the alpha of an ARGB copy means nothing on a desktop.
      out[x] = (bgr ? SwapRedBlue(word) : word) & 0xFFFFFF;
    }
  }
}

void PutPicture(Image& into, const Image& desktop) {
  // The portal's picture is the whole layout, at the compositor's choice of pixels per logical pixel.
  PutCopy(into, into.Bounds(), reinterpret_cast<const uint8_t*>(desktop.Row(0)), desktop.Width(),
          desktop.Height(), desktop.Stride() * static_cast<int32_t>(sizeof(uint32_t)), false, false);
}

Snapshot TakeSnapshot(Connection& connection, const Layout& layout) {
  Snapshot snapshot;
  snapshot.picture = Image(layout.width, layout.height, kBlack);
  if (connection.screencopy() == nullptr) {
    // GNOME's and KDE's compositors copy no output for a client; their desktop portal takes the shot.
    portal::DesktopShot shot = portal::ShootDesktop(kPortalPatience);
    if (shot.picture) {
      PutPicture(snapshot.picture, *shot.picture);
    } else {
      snapshot.notes.push_back("the Wayland compositor lets no program read the desktop (no wlr screencopy) and "
                               "the desktop portal " + shot.failure + ": the show runs over black");
    }
    return snapshot;
  }
  const auto& outputs = connection.outputs();
  std::vector<std::unique_ptr<Copy>> copies;
  for (const auto& o : outputs) {
    auto c = std::make_unique<Copy>();
    c->connection = &connection;
    c->frame = zwlr_screencopy_manager_v1_capture_output(connection.screencopy(), 0, o->output);
    zwlr_screencopy_frame_v1_add_listener(c->frame, &kFrameListener, c.get());
    copies.push_back(std::move(c));
  }
  const auto pending = [&] {
    for (const auto& c : copies)
      if (!c->ready && !c->failed) return true;
    return false;
  };
  // A copy is made with the output's next frame; a compositor that has none for seconds is not waited for.
  connection.DispatchUntil([&] { return !pending(); }, std::chrono::seconds(5));
  for (size_t i = 0; i < copies.size(); ++i) {
    Copy& c = *copies[i];
    if (c.ready && c.buffer) {
      const bool bgr = c.format == WL_SHM_FORMAT_XBGR8888 || c.format == WL_SHM_FORMAT_ABGR8888;
      PutCopy(snapshot.picture, layout.parts[i], reinterpret_cast<const uint8_t*>(c.buffer->Row(0)), c.width,
              c.height, c.stride, bgr, c.y_invert, outputs[i]->transform);
    } else {
      snapshot.notes.push_back("the desktop of " + NameOf(*outputs[i], i) +
                               " could not be read: the show runs over black there");
    }
    zwlr_screencopy_frame_v1_destroy(c.frame);
  }
  return snapshot;
}

}  // namespace norvello::wayland
