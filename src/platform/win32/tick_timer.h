// The 10 ms period of the show as a waitable handle. A plain window timer of 10 ms fires about 64 times a
// second (the system's default tick is 15.6 ms); a high-resolution waitable timer keeps the period, and
// where the system has none, a normal one does after the timer resolution is raised to 1 ms.
#pragma once

#include <windows.h>

#include <chrono>

namespace norvello::win32 {

class TickTimer {
 public:
  // Creates the timer, stopped; throws std::runtime_error when the system refuses.
  explicit TickTimer(std::chrono::milliseconds period);
  ~TickTimer();
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

  // Signalled once per period while running. It resets when a wait takes it, so periods that pass
  // while nobody waits count as one: a late period is not made up for.
  HANDLE handle() const { return timer_; }
  bool running() const { return running_; }
  bool high_resolution() const { return high_resolution_; }

  void Start();
  void Stop();

 private:
  std::chrono::milliseconds period_;
  HANDLE timer_ = nullptr;
  bool high_resolution_ = false;
  bool raised_resolution_ = false;
  bool running_ = false;
};

}  // namespace norvello::win32
