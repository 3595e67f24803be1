#include "korvane/recorder.h"

#include <cstdio>
#include <new>
#include <optional>
#include <ostream>

#include "common/image_file.h"
#include "common/output_file.h"
#include "korvane/desktop_picture.h"
#include "korvane/run.h"
#include "show/saver.h"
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
  // Binary: the same bytes on every system ("\n" line ends on Windows too), so traces compare.
  std::optional<OutputFile> trace;
  const Show* show = nullptr;  // the saver's current show, for the trace
  ShowRun run{options, settings, err, ReportOn(err)};
  run.clock_seed = [&err] {
    const uint64_t seed = SeedFromClock();
    err << "Korvane: seed " << seed << '\n';
    return seed;
  };
  run.on_show = [&show](const Show& made) { show = &made; };
  return RunShow(run, [&](Saver& saver) -> std::optional<int> {
    if (!options.trace.empty()) trace.emplace(options.trace);
    if (!options.frames_dir.empty()) std::filesystem::create_directories(options.frames_dir);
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
    if (saver.ExitCode() != 0) return std::nullopt;  // the run reports it; nothing is committed
    if (trace) trace->Commit();
    if (!options.frame_out.empty()) SaveImageFile(options.frame_out, window.screen());
    return std::nullopt;
  });
}

}  // namespace

int RunRecorder(const KorvaneOptions& options, const ShowSettings& settings, std::ostream& err) {
  try {
    return Record(options, settings, err);
  } catch (const std::bad_alloc&) {
    // The screen is the recorder's large allocation before the show's own.
    err << "Korvane: " << LayersMemoryMessage(options.width, options.height) << '\n';
    return 1;
  }
}

}  // namespace norvello
