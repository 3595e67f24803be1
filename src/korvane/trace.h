// The recorder's trace: the world after a tick as one line of JSON, for replays, bug reports and tests.
#pragma once

#include <cstdint>
#include <string>

#include "combat/world.h"

namespace norvello {

// One line of the trace, without its line end: {"tick":k,"ships":[...],"fires":[...],"explosions":[...]},
// doubles written so that they read back to the same double, lists in list order.
std::string TraceLine(int64_t tick, const World& w);

}  // namespace norvello
