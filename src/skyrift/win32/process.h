// Starting Korvane on Windows: CreateProcessW, and a wait that never blocks.
#pragma once

#include <filesystem>
#include <memory>

#include "skyrift/process.h"

namespace norvello {

// The process start of Windows. The program gets a command line of its own name (quoted) and the
// arguments, which are plain words such as "/s" (no spaces or quotes), no handle of this program, no console
// (DETACHED_PROCESS) and this program's environment.
class CreateProcessStarter final : public ProcessStarter {
 public:
  std::unique_ptr<StartedProcess> Start(const std::filesystem::path& program,
                                        const std::filesystem::path& working_folder,
                                        const std::vector<std::string>& arguments) override;
};

// The process of a CreateProcessStarter: its process and thread handles, closed (thread first) once the end
// is seen, or when this is destroyed; a process still running then is left to run.
class CreatedProcess final : public StartedProcess {
 public:
  CreatedProcess(void* process, void* thread, unsigned long id)
      : process_(process), thread_(thread), id_(id) {}
  ~CreatedProcess() override;
  CreatedProcess(const CreatedProcess&) = delete;
  CreatedProcess& operator=(const CreatedProcess&) = delete;

  // Asks with a timeout of 0 whether the process has ended.
  bool HasEnded() override;
  int ExitCode() const override { return exit_code_; }
  unsigned long Id() const { return id_; }

 private:
  void CloseHandles();

  void* process_;
  void* thread_;
  unsigned long id_;
  bool ended_ = false;
  int exit_code_ = 0;
};

}  // namespace norvello
