// Skyrift's idle service for GNOME, whose compositor starts no screen-saver program: mutter's idle monitor
// says when the session has been idle for the time asked for, and the service starts "skyrift /s".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace norvello {

// Runs until SIGTERM or SIGINT (then ends its running show and gives 0). Starts `own_file` "/s" when the
// session has been idle for `interval_ms`, unless an application inhibits idle or GNOME's screen shield is
// up, and never a second show while one runs; ends the show when the shield comes up. `minutes` is the
// interval as the user wrote it, for the messages. Gives 1, after one line on standard error, when there
// is no session bus or no idle monitor on it.
int RunIdleService(std::uint64_t interval_ms, const std::string& minutes,
                   const std::filesystem::path& own_file);

}  // namespace norvello
