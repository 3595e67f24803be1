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

void Launcher::Run(const std::vector<std::string>& arguments) {
  switch (ReadSaverCommand(arguments)) {
    case SaverCommand::kStartSaver:
      StartKorvaneAndWait();
      break;
    case SaverCommand::kShowOptions:
      services_.show_options();
      break;
    case SaverCommand::kNothing:
      break;
  }
}

void Launcher::StartKorvaneAndWait() {
  // No events are handled during the pause.
  services_.sleep(kStartPause);
  if (services_.own_file.empty()) return;
  std::unique_ptr<StartedProcess> korvane =
      services_.starter->Start(KorvaneFile(services_.own_file), KorvaneFolder(services_.own_file));
  if (!korvane) return;
  while (!korvane->HasEnded()) {
    services_.sleep(kPollInterval);
    services_.handle_pending_events();
  }
}

}  // namespace norvello
