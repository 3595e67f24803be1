// Skyrift, the screen-saver entry point: "/s" or no argument starts Korvane ("/s") from the sub-folder
// "Skyrift" beside this program, waits for it and ends with its exit code; "/c:..." shows the options dialog;
// "--idle MINUTES" is the idle service for GNOME and "--idle-autostart MINUTES|off" its autostart entry;
// anything else does nothing.
#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <thread>

#include "common/files.h"
#include "common/self_test.h"
#include "common/standard_streams.h"
#include "settings/settings_store.h"
#include "skyrift/autostart.h"
#include "skyrift/command_line.h"
#include "skyrift/gnome/idle_service.h"
#include "skyrift/gtk/options_dialog.h"
#include "skyrift/launcher.h"
#include "skyrift/posix/process.h"
#include "skyrift/stored_settings.h"

namespace norvello {
namespace {

// The dialog's one window: GTK starts only when it is needed, so that the saver runs without it.
class Toolkit {
 public:
  void Start() {
    if (started_) return;
    if (!gtk_init_check(nullptr, nullptr)) {
      throw std::runtime_error("cannot show the options dialog: no display");
    }
    started_ = true;
  }
  void HandlePendingEvents() {
    if (!started_) return;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }

 private:
  bool started_ = false;
};

void ShowOptions(Toolkit& toolkit, OptionsDialog& dialog) {
  toolkit.Start();
  try {
    dialog.Run();
  } catch (const std::exception& error) {
    // A refused save is the dialog's own business; what comes here kept the dialog from the user, who
    // sees why; the program then ends with the error.
    ShowErrorMessage("The options could not be shown.", error.what());
    throw;
  }
}

int RunSkyrift(int argc, char** argv) {
  // Before any setting is read; a failure ends the program before anything is shown.
  if (int rc = RunStartupSelfTest("skyrift")) return rc;
  g_set_application_name("Skyrift");
  // Skyrift's own options come before the screen-saver command line, which ignores them.
  const IdleRequest idle = ReadIdleRequest(std::vector<std::string>(argv + 1, argv + argc));
  switch (idle.command) {
    case IdleCommand::kNone:
      break;
    case IdleCommand::kRefused:
      std::fprintf(stderr, "skyrift: %s\n", idle.error.c_str());
      return 2;
    case IdleCommand::kRunService:
      return RunIdleService(idle.interval_ms, idle.minutes, OwnProgramFile());
    case IdleCommand::kAutostart:
    case IdleCommand::kAutostartOff:
      std::printf("%s\n",
                  ApplyIdleAutostart(idle, IdleAutostartFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                                     OwnProgramFile())
                      .c_str());
      return 0;
  }
  Toolkit toolkit;
  SpawnStarter starter;
  // The settings, read once here: every run opens the store, and the hidden dialog loads both values.
  SettingsStore store = SettingsStore::ForCurrentUser();
  StoredSettings settings(store);
  OptionsDialog options_dialog(settings);

  LauncherServices services;
  services.own_file = OwnProgramFile();
  services.starter = &starter;
  services.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
  services.handle_pending_events = [&toolkit] { toolkit.HandlePendingEvents(); };
  services.show_options = [&toolkit, &options_dialog] { ShowOptions(toolkit, options_dialog); };
  services.report_error = [](const std::string& message) {
    std::fprintf(stderr, "skyrift: %s\n", message.c_str());
  };
  Launcher launcher(std::move(services));
  return launcher.Run(std::vector<std::string>(argv + 1, argv + argc));
}

}  // namespace
}  // namespace norvello

int main(int argc, char** argv) {
  // Before anything is opened; Korvane inherits the same three descriptors.
  norvello::EnsureStandardDescriptors();
  // The command line is compared in the user's locale.
  std::setlocale(LC_ALL, "");
  try {
    return norvello::RunSkyrift(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "skyrift: %s\n", error.what());
    return 1;
  }
}
