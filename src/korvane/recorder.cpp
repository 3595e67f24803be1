#include "korvane/recorder.h"

#include <cstdio>
#include <new>
#include <optional>
#include <ostream>

#include "common/image_file.h"
#include "common/output_file.h"
#include "korvane/desktop_picture.h"
#include "korvane/saver.h"
#include "korvane/trace.h"
#include "platform/headless/headless_window.h"

namespace norvello {

namespace {

int Record(const KorvaneOptions& options, const ShowSettings& settings, std::ostream& err) {
  Image screen(options.width, options.height, kBlack);
  if (!options.background.empty()) {
    try {
      const Image picture = LoadImageFile(options.background);
      screen.CopyRect(0, 0, picture, picture.Bounds());
    } catch (const ImageFileError& e) {
      err << "Korvane: --background: " << e.what() << '\n';
      return 2;
    }
  } else {
    screen = BuiltInDesktop(options.width, options.height);
  }
  try {
    // Binary: the same bytes on every system ("\n" line ends on Windows too), so traces compare.
    std::optional<OutputFile> trace;
    if (!options.trace.empty()) trace.emplace(options.trace);
    if (!options.frames_dir.empty()) std::filesystem::create_directories(options.frames_dir);

    const Show* show = nullptr;  // the saver's current show, for the trace
    Saver saver(
        SaverOptionsFrom(options),
        [&settings, &show] {
          auto made = std::make_unique<Show>(settings);
          show = made.get();
          return made;
        },
        [&err] {
          const uint64_t seed = SeedFromClock();
          err << "Korvane: seed " << seed << '\n';
          return seed;
        },
        err);

    // What the user would have seen: the window's screen after each presented frame.
    HeadlessWindow window(std::move(screen), /*keep_history=*/false);
    int64_t tick = 0;
    int64_t recorded = 0;
    RunTimer(window, saver, options.ticks, [&](const HeadlessWindow& w) {
      ++tick;
      // A failed tick leaves the world unchanged and is not recorded, as the saver goes on without it.
      if (show->world().FrameNo == recorded) return;
      recorded = show->world().FrameNo;
      if (trace) trace->Write(TraceLine(tick, show->world()) + '\n');
      if (!options.frames_dir.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05lld.png", static_cast<long long>(tick));
        SaveImageFile(options.frames_dir / name, w.screen());
      }
    });
    if (saver.ExitCode() != 0) throw std::runtime_error(saver.ExitMessage());
    if (trace) trace->Commit();
    if (!options.frame_out.empty()) SaveImageFile(options.frame_out, window.screen());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    err << "Korvane: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int RunRecorder(const KorvaneOptions& options, const ShowSettings& settings, std::ostream& err) {
  try {
    return Record(options, settings, err);
  } catch (const std::bad_alloc&) {
    // The screen and its layers are the recorder's large allocations.
    err << "Korvane: " << LayersMemoryMessage(options.width, options.height) << '\n';
    return 1;
  }
}

}  // namespace norvello
