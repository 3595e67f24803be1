// Starting a program as a separate process and asking, without waiting, whether it has ended.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>

namespace norvello {

class StartedProcess {
 public:
  virtual ~StartedProcess() = default;
  // Asks without waiting. The first answer of true also collects the process, so it leaves no zombie.
  virtual bool HasEnded() = 0;
};

class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // Starts the program file with no arguments, in the working folder, with this program's environment.
  // Returns null when it cannot be started (a missing file or folder, a file that is no program).
  virtual std::unique_ptr<StartedProcess> Start(const std::filesystem::path& program,
                                                const std::filesystem::path& working_folder) = 0;
};

// The process start of the system (posix_spawn). The started program inherits only the standard input,
// output and error of this one, default signal handling and an empty signal mask.
class SpawnStarter final : public ProcessStarter {
 public:
  std::unique_ptr<StartedProcess> Start(const std::filesystem::path& program,
                                        const std::filesystem::path& working_folder) override;
};

// The process of a SpawnStarter; its id is there for tests.
class SpawnedProcess final : public StartedProcess {
 public:
  explicit SpawnedProcess(pid_t pid) : pid_(pid) {}
  // A process still running when this is destroyed is left to run, as a detached program would be.
  bool HasEnded() override;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
  bool ended_ = false;
};

}  // namespace norvello
