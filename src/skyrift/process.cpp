#include "skyrift/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

std::unique_ptr<StartedProcess> SpawnStarter::Start(const std::filesystem::path& program,
                                                    const std::filesystem::path& working_folder) {
  SpawnSetup setup;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  if (posix_spawnattr_setsigmask(&setup.attributes_, &none) != 0 ||
      posix_spawnattr_setsigdefault(&setup.attributes_, &all) != 0 ||
      posix_spawnattr_setflags(&setup.attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) != 0 ||
      posix_spawn_file_actions_addchdir_np(&setup.actions_, working_folder.c_str()) != 0 ||
      posix_spawn_file_actions_addclosefrom_np(&setup.actions_, STDERR_FILENO + 1) != 0) {
    return nullptr;
  }
  // The working folder is entered before the program file is looked up, so the file's path must not
  // depend on the current folder. No arguments: only the program's own name.
  std::error_code error;
  std::string name = std::filesystem::absolute(program, error).string();
  if (error) return nullptr;
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, name.c_str(), &setup.actions_, &setup.attributes_, argv, environ) != 0) {
    return nullptr;
  }
  return std::make_unique<SpawnedProcess>(pid);
}

bool SpawnedProcess::HasEnded() {
  while (!ended_) {
    const pid_t result = waitpid(pid_, nullptr, WNOHANG);
    if (result == 0) return false;
    // Collected now, or no longer ours to collect: either way it has ended.
    if (result == pid_ || errno != EINTR) ended_ = true;
  }
  return true;
}

}  // namespace norvello
