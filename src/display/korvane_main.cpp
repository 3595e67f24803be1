// Korvane: the combat program. The self-test first, as at every start; then the headless recorder, or
// the show on the user's display.
#include <cstdio>
#include <iostream>

#include "common/self_test.h"
#include "display/headless.h"
#include "display/show.h"

#ifdef KORVANE_DESKTOP
#include "display/desktop.h"
#endif

int main(int argc, char** argv) {
  if (int rc = norvello::RunStartupSelfTest("Korvane")) return rc;
  if (norvello::IsHeadlessCommandLine(argc, argv))
    return norvello::RunHeadless(argc, argv, norvello::ProgramFolder(), std::cerr);
#ifdef KORVANE_DESKTOP
  return norvello::RunDesktop(argc, argv);
#else
  std::fprintf(stderr, "Korvane: built without a window system; only --headless is available\n");
  return 2;
#endif
}
