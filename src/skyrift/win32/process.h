// Starting Korvane on Windows: CreateProcessW, and a wait that never blocks.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "skyrift/process.h"

namespace norvello {

// The process start of Windows. The program gets a command line of its own name (quoted) and the
// arguments, which are plain words such as "/s" (no spaces or quotes), no handle of this program, no console
// (DETACHED_PROCESS) and this program's environment.
//
// What it starts belongs to a job object that ends its processes when its last handle closes: the starter
// holds that handle, and so does nothing else, so the show ends with this starter, or with this program
// however it ends (killed included). Where the system refuses the job (a program already in a job that
// allows no other), the process runs without it.
class CreateProcessStarter final : public ProcessStarter {
 public:
  CreateProcessStarter();
  // Closes the job: whatever it started and still runs ends now.
  ~CreateProcessStarter() override;
  CreateProcessStarter(const CreateProcessStarter&) = delete;
  CreateProcessStarter& operator=(const CreateProcessStarter&) = delete;

  std::unique_ptr<StartedProcess> Start(const std::filesystem::path& program,
                                        const std::filesystem::path& working_folder,
                                        const std::vector<std::string>& arguments) override;

  // Whether the last process started is in the job (false before any start).
  bool StartedInJob() const;
  // Ends the last process started, if it still runs: a close request (WM_CLOSE) to its windows first, as
  // the system's close box sends it, then, when it has not ended after `grace`, its end by force. Returns
  // once it has ended (or after a few seconds more that it would not). Safe from any thread.
  void EndStarted(std::chrono::milliseconds grace);

 private:
  mutable std::mutex mutex_;
  void* job_ = nullptr;
  // The last process started, ours to wait on and to end while it may run: its id names its windows.
  void* started_ = nullptr;
  unsigned long started_id_ = 0;
  bool started_in_job_ = false;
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
