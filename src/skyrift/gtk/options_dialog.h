// Skyrift's options dialog on GTK 3: a slider for each stored setting (the number of ships, the starting
// shield energy); on GNOME on Wayland, below them, whether the saver may see the desktop and a button that
// asks GNOME.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "skyrift/options_form.h"

namespace norvello {

class OptionsDialog {
 public:
  // Created hidden at Skyrift's start: loads the stored settings, needs no display.
  explicit OptionsDialog(SettingsAccess& settings) : form_(settings) {}

  // Shows the dialog modally (GTK must be initialised) and returns how it was closed; with OK the slider
  // positions are saved before it returns. A write the store refuses is reported (a message box, one line
  // on standard error) and keeps the dialog open, for another OK or Cancel.
  DialogResult Run();

  const OptionsForm& Form() const { return form_; }

 private:
  OptionsForm form_;
};

// The error report: a modal message box with the program's title, a one-line summary and the error's own
// message below it, over `parent` where there is one (GTK must be initialised).
void ShowErrorMessage(const std::string& summary, const std::string& details, GtkWindow* parent = nullptr);

}  // namespace norvello
