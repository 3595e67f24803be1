// A yardstick for bench/side_by_side.sh: a process that does nothing but wake a hundred times a second,
// the way Korvane's event loop waits for its next tick (ppoll until a deadline on the steady clock). What
// it costs is what any program costs on this machine just for ticking at that rate, before it draws or
// presents anything. Runs until a signal ends it.
#include <poll.h>

#include <chrono>
#include <ctime>

int main() {
  using Clock = std::chrono::steady_clock;
  constexpr auto kPeriod = std::chrono::milliseconds(10);
  auto next = Clock::now() + kPeriod;
  for (;;) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(next - Clock::now()).count();
    if (ns > 0) {
      const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
      ppoll(nullptr, 0, &timeout, nullptr);
    }
    next += kPeriod;
    if (const auto now = Clock::now(); next < now) next = now;
  }
}
