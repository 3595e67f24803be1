/*
 * Builds the saver, hands it to the caller's window loop and turns the outcome, a returned code or
 * an exception, into one exit code with at most one reported line.
 */
#include "korvane/run.h"

#include <exception>
#include <memory>
#include <new>
#include <ostream>

#include "platform/window.h"

namespace norvello {

Report ReportOn(std::ostream& stream) {
  return [&stream](const std::string& line) { stream << "Korvane: " << line << '\n'; };
}

int RunShow(const ShowRun& run, const RunWindow& run_window) {
  try {
    Saver saver(
        SaverOptionsFrom(run.options),
        [&run] {
          auto show = std::make_unique<Show>(run.settings);
          if (run.on_show) run.on_show(*show);
          return show;
        },
        run.clock_seed, run.errors);
    // A value returned here wins even when it is 0, and the saver's message is then not reported.
    if (const std::optional<int> own = run_window(saver)) return *own;
    if (saver.ExitCode() != 0) run.report(saver.ExitMessage());
    return saver.ExitCode();
  } catch (const KeyboardHeld& e) {
    run.report(e.what());
    return 0;
  } catch (const std::bad_alloc&) {
    // The window's own memory, before the show's layers (which the saver reports itself).
    run.report("not enough memory for the show");
    return 1;
  } catch (const std::exception& e) {
    // std::bad_alloc derives from std::exception, so its handler has to stand before this one.
    run.report(e.what());
    return 1;
  }
}

}  // namespace norvello
