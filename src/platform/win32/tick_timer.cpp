#include "platform/win32/tick_timer.h"

#include <mmsystem.h>

#include <stdexcept>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace norvello::win32 {

TickTimer::TickTimer(std::chrono::milliseconds period) : period_(period) {
  // Synchronisation timers (not manual-reset), so that a satisfied wait resets them.
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  if (timer_ != nullptr) {
    high_resolution_ = true;
    return;
  }
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  if (timer_ == nullptr) throw std::runtime_error("cannot create the show's timer");
}

TickTimer::~TickTimer() {
  Stop();
  CloseHandle(timer_);
}

void TickTimer::Start() {
  if (running_) return;
  if (!high_resolution_ && !raised_resolution_) raised_resolution_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(period_.count()) * 10000;  // relative, in 100 ns units
  if (!SetWaitableTimer(timer_, &due, static_cast<LONG>(period_.count()), nullptr, nullptr, FALSE))
    throw std::runtime_error("cannot start the show's timer");
  running_ = true;
}

void TickTimer::Stop() {
  if (running_) CancelWaitableTimer(timer_);
  running_ = false;
  if (raised_resolution_) timeEndPeriod(1);
  raised_resolution_ = false;
}

}  // namespace norvello::win32
