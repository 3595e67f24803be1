// Korvane, the combat program: the self-test first, as at every start; then the options and the stored
// settings, read once; then the show on the display (korvane/run.h), or the recorder without one.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/arguments.h"
#include "common/files.h"
#include "common/self_test.h"
#include "common/standard_streams.h"
#include "korvane/options.h"
#include "korvane/recorder.h"
#include "korvane/run.h"
#include "show/show.h"
#include "settings/settings_store.h"


int main(int argc, char** argv) {
  using namespace norvello;
  // Before anything is opened: a closed 2 taken by the X connection would carry our messages into it.
  EnsureStandardDescriptors();
  if (int rc = RunStartupSelfTest("Korvane")) return rc;

  KorvaneOptions options;
  try {
    options = ParseOptions(ProgramArguments(argc, argv));
  } catch (const UsageError& e) {
    std::cerr << "Korvane: " << e.what() << '\n' << Usage();
    return 2;
  }
  if (options.help) {
    std::cout << Usage();
    return 0;
  }
  if (options.version) {
    std::cout << "Korvane " << KORVANE_VERSION << '\n';
    return 0;
  }

  ShowSettings settings;
  try {
    const ShowValues chosen =
        ChooseShowValues(options, [] { return SettingsStore::ForCurrentUser(StoreAccess::kRead).Get(); });
    const KeptSettings kept = KeepInRange(chosen);
    for (const std::string& note : kept.notes) std::cerr << "Korvane: " << note << '\n';
    static_cast<ShowValues&>(settings) = kept.values;
  } catch (const std::exception& e) {
    std::cerr << "Korvane: " << e.what() << '\n';
    return 1;
  }
  settings.frames_fallback_dir = OwnProgramFolder();
  settings.full_redraw = options.full_redraw;
  settings.notes = &std::cerr;

  if (options.headless) return RunRecorder(options, settings, std::cerr);
  return RunOnDisplay(options, settings);
}
