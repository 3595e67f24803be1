// A build without a window system: only the recorder.
#include <iostream>

#include "korvane/backend.h"

namespace norvello {

int RunOnDisplay(const KorvaneOptions&, const ShowSettings&) {
  std::cerr << "Korvane: built without a window system; only --headless is available\n";
  return 2;
}

}  // namespace norvello
