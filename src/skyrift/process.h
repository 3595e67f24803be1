// Starting a program as a separate process and asking, without waiting, whether it has ended. The
// system's own start is in posix/process.h and win32/process.h.
#pragma once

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
  // Once ended: how, in words, when the program did not end by itself ("ended by signal 11
  // (Segmentation fault)"); empty when it exited with a code of its own.
  virtual std::string Abnormal() const { return {}; }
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

}  // namespace norvello
