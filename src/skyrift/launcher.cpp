/*
 * Turns the command line into one action and that action's outcome into the exit code. A start
 * runs through the injected services: pause, path check, start, then sleeping and event handling
 * in turn until the child has ended.
 */
#include "skyrift/launcher.h"

#include "skyrift/command_line.h"

namespace norvello {

std::filesystem::path KorvaneFolder(const std::filesystem::path& own_file) {
  return own_file.parent_path() / "Skyrift";
}

std::filesystem::path KorvaneFile(const std::filesystem::path& own_file) {
#ifdef _WIN32
  return KorvaneFolder(own_file) / "Korvane.exe";
#else
  return KorvaneFolder(own_file) / "Korvane";
#endif
}

int Launcher::Run(const std::vector<std::string>& arguments) {
  switch (ReadSaverCommand(arguments)) {
    case SaverCommand::kStartSaver:
      return StartKorvaneAndWait();
    case SaverCommand::kShowOptions:
      services_.show_options();
      return 0;
    case SaverCommand::kNothing:
      return 0;
  }
  return 0;
}

int Launcher::StartKorvaneAndWait() {
  // No events are handled during the pause.
  services_.sleep(kStartPause);
  // An empty path would give the relative "Skyrift/Korvane", which depends on the current folder,
  // so it is refused before the start.
  if (services_.own_file.empty()) {
    services_.report_error("cannot start Korvane: the folder of this program is unknown");
    return 1;
  }
  std::unique_ptr<StartedProcess> korvane;
  try {
    korvane = services_.starter->Start(KorvaneFile(services_.own_file), KorvaneFolder(services_.own_file),
                                       kKorvaneArguments);
  } catch (const ProcessStartError& error) {
    services_.report_error(error.what());
    return 1;
  }
  // Abnormal and ExitCode are read only after HasEnded gives true, which fills them in; on POSIX,
  // signal 15 gives 128 + 15 = 143.
  while (!korvane->HasEnded()) {
    services_.sleep(kPollInterval);
    services_.handle_pending_events();
  }
  // A crash or a kill is said, not only passed on in the exit code.
  if (const std::string how = korvane->Abnormal(); !how.empty()) services_.report_error("Korvane " + how);
  return korvane->ExitCode();
}

}  // namespace norvello
