/*
 * Drives a one-shot waitable timer that is armed anew for each period. Start sets a deadline in
 * performance-counter counts, and Next moves it on by a period and arms the timer again, so
 * without a call to Next after a signal no further one comes. Stop cancels the timer and undoes a
 * raised system resolution.
 */
#include "platform/win32/tick_timer.h"

#include <mmsystem.h>

#include <stdexcept>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace norvello::win32 {

namespace {

int64_t Counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace

TickTimer::TickTimer(std::chrono::milliseconds period) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart;
  period_ = frequency_ * period.count() / 1000;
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

void TickTimer::Arm(int64_t now) {
  // Relative due times (negative, in 100 ns units) from the counter: a change of the wall clock cannot
  // move them.
  const int64_t left = deadline_ > now ? deadline_ - now : 0;
  LARGE_INTEGER due;
  due.QuadPart = -(left * 10000000 / frequency_);
  // Zero is not negative and would be read as an absolute time; -1 stays relative, 100 ns ahead.
  if (due.QuadPart == 0) due.QuadPart = -1;
  if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE))
    throw std::runtime_error("cannot start the show's timer");
}

void TickTimer::Start() {
  if (running_) return;
  if (!high_resolution_ && !raised_resolution_) raised_resolution_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  const int64_t now = Counter();
  deadline_ = now + period_;
  Arm(now);
  running_ = true;
}

void TickTimer::Next() {
  if (!running_) return;
  const int64_t now = Counter();
  deadline_ += period_;
  // With a period of 100,000 counts and a last deadline of 1,000,000, a call at 1,030,000 waits
  // 70,000 more; one at 1,250,000 fires at once.
  if (deadline_ < now) deadline_ = now;
  Arm(now);
}

void TickTimer::Stop() {
  if (running_) CancelWaitableTimer(timer_);
  running_ = false;
  // Tested apart from running_, as Start may raise the resolution and then throw in Arm.
  if (raised_resolution_) timeEndPeriod(1);
  raised_resolution_ = false;
}

}  // namespace norvello::win32
