#include "skyrift/posix/process.h"

#include <spawn.h>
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

// posix_spawn's attributes and file actions, released on every path.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

namespace {

[[noreturn]] void Refuse(const std::filesystem::path& program, int error) {
  throw ProcessStartError("cannot start " + program.string() + ": " + std::strerror(error));
}

}  // namespace

std::unique_ptr<StartedProcess> SpawnStarter::Start(const std::filesystem::path& program,
                                                    const std::filesystem::path& working_folder,
                                                    const std::vector<std::string>& arguments) {
  SpawnSetup setup;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  for (const int rc :
       {posix_spawnattr_setsigmask(&setup.attributes_, &none),
        posix_spawnattr_setsigdefault(&setup.attributes_, &all),
        posix_spawnattr_setflags(&setup.attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
        posix_spawn_file_actions_addchdir_np(&setup.actions_, working_folder.c_str()),
        posix_spawn_file_actions_addclosefrom_np(&setup.actions_, STDERR_FILENO + 1)}) {
    if (rc != 0) Refuse(program, rc);
  }
  // The working folder is entered before the program file is looked up, so the file's path must not
  // depend on the current folder.
  std::error_code error;
  std::string name = std::filesystem::absolute(program, error).string();
  if (error) Refuse(program, error.value());
  std::vector<std::string> texts = arguments;
  std::vector<char*> argv{name.data()};
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The system's reason comes back here, a failed exec of the program included.
  if (const int rc =
          posix_spawn(&pid, name.c_str(), &setup.actions_, &setup.attributes_, argv.data(), environ))
    Refuse(name, rc);
  return std::make_unique<SpawnedProcess>(pid);
}

bool SpawnedProcess::HasEnded() {
  while (!ended_) {
    int status = 0;
    const pid_t result = waitpid(pid_, &status, WNOHANG);
    if (result == 0) return false;
    if (result == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
      ended_ = true;
    } else if (errno != EINTR) {
      // No longer ours to collect: it has ended, and how is unknown.
      ended_ = true;
    }
  }
  return true;
}

}  // namespace norvello
