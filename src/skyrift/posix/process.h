// Starting Korvane on Linux: fork and exec, and a wait that never blocks.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "skyrift/process.h"

namespace norvello {

// The process start of the system (fork and exec). The started program inherits only the standard input,
// output and error of this one, default signal handling and an empty signal mask, and is sent SIGTERM when
// this process ends.
class SpawnStarter final : public ProcessStarter {
 public:
  std::unique_ptr<StartedProcess> Start(const std::filesystem::path& program,
                                        const std::filesystem::path& working_folder,
                                        const std::vector<std::string>& arguments) override;
};

// The process of a SpawnStarter; its id is there for tests.
class SpawnedProcess final : public StartedProcess {
 public:
  explicit SpawnedProcess(pid_t pid) : pid_(pid) {}
  // A process still running when this is destroyed is left to run, as a detached program would be.
  bool HasEnded() override;
  int ExitCode() const override { return exit_code_; }
  std::string Abnormal() const override;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
  bool ended_ = false;
  int exit_code_ = 0;
  int signal_ = 0;  // the signal that ended it; 0: it exited
};

}  // namespace norvello
