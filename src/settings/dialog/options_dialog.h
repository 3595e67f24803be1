// Skyrift's options dialog on GTK 3: two sliders for the number of ships and the starting shield energy.
#pragma once

#include <string>

#include "settings/dialog/options_form.h"

namespace norvello {

class TfmRiftOptions {
 public:
  // Created hidden at Skyrift's start: loads the two settings, needs no display.
  explicit TfmRiftOptions(RiftSettings& settings) : form_(settings) {}

  // Shows the dialog modally (GTK must be initialised) and returns the modal result; with OK the slider
  // positions are saved before it returns. A refused write passes to the caller.
  ModalResult ShowModal();

  const RiftOptionsForm& Form() const { return form_; }

 private:
  RiftOptionsForm form_;
};

// The error report: a modal message box with the program's title, a one-line summary and the error's own
// message below it (GTK must be initialised).
void ShowErrorMessage(const std::string& summary, const std::string& details);

}  // namespace norvello
