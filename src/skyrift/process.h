// Starting a program as a separate process and asking, without waiting, whether it has ended.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvello {

class StartedProcess {
 public:
  virtual ~StartedProcess() = default;
  // Asks without waiting. The first answer of true also collects the process, so it leaves no zombie.
  virtual bool HasEnded() = 0;
  // Once HasEnded() has said true: the program's exit code; a POSIX program ended by a signal gives
  // 128 + the signal's number, as a shell reports it.
  virtual int ExitCode() const = 0;
};

// A program that could not be started; the message names the program file and the system's reason.
class ProcessStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // Starts the program file with the arguments after its own name, in the working folder, with this
  // program's environment. Raises ProcessStartError when it cannot be started (a missing file or folder,
  // a file that is no program).
  virtual std::unique_ptr<StartedProcess> Start(const std::filesystem::path& program,
                                                const std::filesystem::path& working_folder,
                                                const std::vector<std::string>& arguments) = 0;
};

// The process start of the system (posix_spawn). The started program inherits only the standard input,
// output and error of this one, default signal handling and an empty signal mask.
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
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
  bool ended_ = false;
  int exit_code_ = 0;
};

}  // namespace norvello
