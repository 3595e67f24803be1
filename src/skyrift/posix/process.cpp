#include "skyrift/posix/process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>

extern char** environ;

namespace norvello {

namespace {

[[noreturn]] void Refuse(const std::filesystem::path& program, int error) {
  throw ProcessStartError("cannot start " + program.string() + ": " + std::strerror(error));
}

// The child's side, between fork and exec: only calls that are safe there, as the parent may have other
// threads (a toolkit's). On failure the reason goes to the parent through `report`, which exec closes.
[[noreturn]] void FailChild(int report, int error) {
  [[maybe_unused]] const ssize_t n = write(report, &error, sizeof error);
  _exit(127);
}

[[noreturn]] void BecomeProgram(const char* file, char* const* argv, const char* folder, pid_t parent,
                                int report) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) sigaction(s, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // The show lives no longer than its launcher: a launcher killed by an idle daemon, a locker's helper
  // or by hand takes the show with it, and the screen comes back.
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) FailChild(report, errno);
  if (getppid() != parent) _exit(0);  // the launcher is already gone: no show for nobody
  if (chdir(folder) != 0) FailChild(report, errno);
  // Nothing of ours but the standard three reaches the program.
  syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  execve(file, argv, environ);
  FailChild(report, errno);
}

}  // namespace

std::unique_ptr<StartedProcess> SpawnStarter::Start(const std::filesystem::path& program,
                                                    const std::filesystem::path& working_folder,
                                                    const std::vector<std::string>& arguments) {
  // The working folder is entered before the program file is looked up, so the file's path must not
  // depend on the current folder.
  std::error_code error;
  std::string name = std::filesystem::absolute(program, error).string();
  if (error) Refuse(program, error.value());
  const std::string folder = working_folder.string();
  std::vector<std::string> texts = arguments;
  std::vector<char*> argv{name.data()};
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) Refuse(name, errno);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) BecomeProgram(name.c_str(), argv.data(), folder.c_str(), parent, report[1]);
  const int fork_error = errno;
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    Refuse(name, fork_error);
  }
  // The pipe closes at a successful exec; otherwise the child's reason comes first.
  int child_error = 0;
  ssize_t n;
  while ((n = read(report[0], &child_error, sizeof child_error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n == sizeof child_error) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    Refuse(name, child_error);
  }
  return std::make_unique<SpawnedProcess>(pid);
}

bool SpawnedProcess::HasEnded() {
  while (!ended_) {
    int status = 0;
    const pid_t result = waitpid(pid_, &status, WNOHANG);
    if (result == 0) return false;
    if (result == pid_) {
      if (WIFEXITED(status)) {
        exit_code_ = WEXITSTATUS(status);
      } else if (WIFSIGNALED(status)) {
        signal_ = WTERMSIG(status);
        exit_code_ = 128 + signal_;
      } else {
        exit_code_ = 1;
      }
      ended_ = true;
    } else if (errno != EINTR) {
      // No longer ours to collect: it has ended, and how is unknown.
      ended_ = true;
    }
  }
  return true;
}

std::string SpawnedProcess::Abnormal() const {
  if (signal_ == 0) return {};
  const char* name = strsignal(signal_);
  return "ended by signal " + std::to_string(signal_) + (name != nullptr ? std::string(" (") + name + ")" : "");
}

}  // namespace norvello
