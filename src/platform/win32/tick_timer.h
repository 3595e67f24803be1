// The 10 ms period of the show as a waitable handle. A plain window timer of 10 ms fires about 64 times a
// second (the system's default tick is 15.6 ms); a high-resolution waitable timer keeps the period, and
// where the system has none, a normal one does after the timer resolution is raised to 1 ms.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>

namespace norvello::win32 {

class TickTimer {
 public:
  // Creates the timer, stopped; throws std::runtime_error when the system refuses.
  explicit TickTimer(std::chrono::milliseconds period);
  ~TickTimer();
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

  // Signalled at each deadline while running; a wait that takes the signal resets it.
  HANDLE handle() const { return timer_; }
  bool running() const { return running_; }
  bool high_resolution() const { return high_resolution_; }

  // The first deadline one period from now.
  void Start();
  void Stop();
  // After a signal: the deadline one period after the last one, so that the periods keep their rate
  // whatever a tick costs and however the timer wakes; when that is already past (a late tick), now, as
  // periods missed are not made up for. Nothing when stopped.
  void Next();

 private:
  void Arm(int64_t now);

  int64_t period_;     // in performance-counter counts
  int64_t frequency_;  // counts per second
  int64_t deadline_ = 0;
  HANDLE timer_ = nullptr;
  bool high_resolution_ = false;
  bool raised_resolution_ = false;
  bool running_ = false;
};

}  // namespace norvello::win32
