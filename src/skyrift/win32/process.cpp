#include "skyrift/win32/process.h"

#include <windows.h>

#include <string>
#include <system_error>

#include "common/win32/text.h"

namespace norvello {

namespace {

[[noreturn]] void Refuse(const std::filesystem::path& program, const std::string& reason) {
  throw ProcessStartError("cannot start " + Utf8FromWide(program.wstring()) + ": " + reason);
}

}  // namespace

std::unique_ptr<StartedProcess> CreateProcessStarter::Start(const std::filesystem::path& program,
                                                            const std::filesystem::path& working_folder,
                                                            const std::vector<std::string>& arguments) {
  // The program file is named in full: CreateProcessW neither searches for it nor adds ".exe".
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(program, error);
  if (error) Refuse(program, SystemErrorText(static_cast<unsigned long>(error.value())));
  const std::filesystem::path folder = std::filesystem::absolute(working_folder, error);
  if (error) Refuse(program, SystemErrorText(static_cast<unsigned long>(error.value())));
  // The program's own name comes first, as every C runtime expects it in argv[0].
  std::wstring command_line = L"\"" + file.wstring() + L"\"";
  for (const std::string& argument : arguments) command_line += L" " + WideFromUtf8(argument);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(file.c_str(), command_line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        folder.c_str(), &startup, &started)) {
    Refuse(file, SystemErrorText(::GetLastError()));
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
  DWORD code = 0;
  // A handle that no longer answers tells no code; the end is all that is known.
  if (::GetExitCodeProcess(process_, &code)) exit_code_ = static_cast<int>(code);
  ended_ = true;
  CloseHandles();
  return true;
}

}  // namespace norvello
