// Skyrift's options dialog on Win32: a trackbar for each stored setting (the number of ships, the starting
// shield energy), its value beside it, OK and Cancel; the dialog template is options_dialog.rc.in.
#pragma once

#include <windows.h>

#include <string>

#include "skyrift/options_form.h"

namespace norvello {

class Win32OptionsDialog {
 public:
  // Created hidden at Skyrift's start: loads the stored settings, shows nothing.
  explicit Win32OptionsDialog(SettingsAccess& settings) : form_(settings) {}

  // Shows the dialog modally over `owner` (null: no owner) and returns how it was closed; with OK the
  // slider positions are saved before it returns. A write the store refuses is shown in a message box over
  // the dialog, which stays open for another OK or Cancel.
  DialogResult Run(HWND owner);

  const OptionsForm& Form() const { return form_; }

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

  OptionsForm form_;
};

// The error report: a modal message box with the program's title, a one-line summary and the error's own
// message below it.
void ShowErrorMessage(HWND owner, const std::string& summary, const std::string& details);

}  // namespace norvello
