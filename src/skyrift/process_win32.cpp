#include "skyrift/process_win32.h"

#include <windows.h>

#include <system_error>

namespace norvello {

std::unique_ptr<StartedProcess> CreateProcessStarter::Start(const std::filesystem::path& program,
                                                            const std::filesystem::path& working_folder) {
  // The program file is named in full: CreateProcessW neither searches for it nor adds ".exe".
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(program, error);
  if (error) return nullptr;
  const std::filesystem::path folder = std::filesystem::absolute(working_folder, error);
  if (error) return nullptr;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(file.c_str(), nullptr, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        folder.c_str(), &startup, &started)) {
    return nullptr;
  }
  return std::make_unique<CreatedProcess>(started.hProcess, started.hThread, started.dwProcessId);
}

CreatedProcess::~CreatedProcess() {
  CloseHandles();
}

void CreatedProcess::CloseHandles() {
  if (thread_ != nullptr) ::CloseHandle(thread_);
  if (process_ != nullptr) ::CloseHandle(process_);
  thread_ = nullptr;
  process_ = nullptr;
}

bool CreatedProcess::HasEnded() {
  if (ended_) return true;
  // Anything but "still running" (the end, or a handle that no longer answers) ends the wait.
  if (::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) return false;
  ended_ = true;
  CloseHandles();
  return true;
}

}  // namespace norvello
