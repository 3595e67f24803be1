// SIGTERM, SIGINT and SIGHUP as a readable file descriptor (a self-pipe), so that the event loop wakes
// for them and ends the show through its ordinary close path. That path is given kEndWithin: an idle
// daemon or a locker that sends the signal wants the screen now, and a display server that has stopped
// answering would hold the close path's round trips forever. Past the limit the signal ends the process
// with its default action, wherever the close path is.
#pragma once

#include <chrono>

namespace norvello::posix {

class SignalPipe {
 public:
  static constexpr std::chrono::milliseconds kEndWithin{80};

  // Installs the handlers; SIGPIPE is ignored so that a broken connection to the display ends through its library.
  SignalPipe();
  // Restores the default handlers and forgets the limit.
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  int fd() const { return read_fd_; }
  // True once one of the signals has arrived (it stays true).
  bool Arrived();
  // The first signal that arrived; 0 before any.
  int First() const { return first_; }

  // Ends the process by the first signal that arrived, with that signal's default action, as a program
  // that a signal terminates (the handlers are already gone, so a second one cannot intervene). Returns
  // only when no signal has arrived.
  void Reraise();
  // From here on the signals have their default action again and end the process wherever it is, even
  // in the middle of a round trip to a busy server; one that arrived before ends it now.
  void EndAtOnceFromNow();

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
  bool arrived_ = false;
  int first_ = 0;
};

}  // namespace norvello::posix
