#include "platform/posix/signals.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace norvello::posix {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing else; it only ever holds the pipe's write end and the first signal.
volatile sig_atomic_t g_write_fd = -1;
volatile sig_atomic_t g_first = 0;

void OnSignal(int signo) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  if (g_write_fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(g_write_fd, &byte, 1);
  }
  if (g_first == 0) {
    g_first = signo;
    itimerval limit{};
    limit.it_value.tv_usec = std::chrono::microseconds(SignalPipe::kEndWithin).count();
    setitimer(ITIMER_REAL, &limit, nullptr);
  }
  errno = saved;
}

// The close path ran out of time: the first signal ends the process as if nobody had caught it.
void OnEndLimit(int) {
  signal(g_first, SIG_DFL);
  raise(g_first);
  _exit(128 + g_first);
}

void ForgetLimit() {
  const itimerval none{};
  setitimer(ITIMER_REAL, &none, nullptr);
  std::signal(SIGALRM, SIG_DFL);
}

}  // namespace

SignalPipe::SignalPipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  g_write_fd = write_fd_;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : kSignals) sigaction(s, &sa, nullptr);
  sa.sa_handler = OnEndLimit;
  sigaction(SIGALRM, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

SignalPipe::~SignalPipe() {
  for (int s : kSignals) std::signal(s, SIG_DFL);
  ForgetLimit();
  g_first = 0;
  g_write_fd = -1;
  close(read_fd_);
  close(write_fd_);
}

bool SignalPipe::Arrived() {
  unsigned char buf[16];
  ssize_t n;
  while ((n = read(read_fd_, buf, sizeof buf)) > 0) {
    if (!arrived_) first_ = buf[0];
    arrived_ = true;
  }
  return arrived_;
}

void SignalPipe::Reraise() {
  if (!Arrived()) return;
  std::signal(first_, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, first_);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(first_);
  // Only when the default action did not end us (it always does for these three).
  _exit(128 + first_);
}

void SignalPipe::EndAtOnceFromNow() {
  for (int s : kSignals) std::signal(s, SIG_DFL);
  Reraise();
}

}  // namespace norvello::posix
