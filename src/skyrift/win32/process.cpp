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

// A job whose processes end when its last handle closes; null when the system makes none.
HANDLE MakeJob() {
  // Not inheritable: no process of ours may hold the job open after us.
  const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    ::CloseHandle(job);
    return nullptr;
  }
  return job;
}

// Only the windows the user sees: the system's hidden helper windows of the process are not for closing.
BOOL CALLBACK PostCloseToWindowOf(HWND window, LPARAM process_id) {
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == static_cast<DWORD>(process_id) && ::IsWindowVisible(window))
    ::PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// What the forced end gives as the exit code: the show did not end by itself.
constexpr UINT kForcedExitCode = 1;
// How long a process has to go once ended by force; the system may take a moment to tear it down.
constexpr DWORD kForcedEndWait = 5000;

}  // namespace

CreateProcessStarter::CreateProcessStarter() : job_(MakeJob()) {}

CreateProcessStarter::~CreateProcessStarter() {
  if (started_ != nullptr) ::CloseHandle(started_);
  if (job_ != nullptr) ::CloseHandle(job_);
}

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
  // Suspended until it is in the job, so that nothing of it runs outside.
  if (!::CreateProcessW(file.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_SUSPENDED, nullptr, folder.c_str(), &startup, &started)) {
    Refuse(file, SystemErrorText(::GetLastError()));
  }
  const bool in_job = job_ != nullptr && ::AssignProcessToJobObject(job_, started.hProcess);
  if (::ResumeThread(started.hThread) == static_cast<DWORD>(-1)) {
    const DWORD reason = ::GetLastError();
    ::TerminateProcess(started.hProcess, kForcedExitCode);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    Refuse(file, SystemErrorText(reason));
  }
  HANDLE ours = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), started.hProcess, ::GetCurrentProcess(), &ours,
                    SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (started_ != nullptr) ::CloseHandle(started_);
    started_ = ours;
    started_id_ = started.dwProcessId;
    started_in_job_ = in_job;
  }
  return std::make_unique<CreatedProcess>(started.hProcess, started.hThread, started.dwProcessId);
}

bool CreateProcessStarter::StartedInJob() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return started_in_job_;
}

void CreateProcessStarter::EndStarted(std::chrono::milliseconds grace) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The handle keeps the id from going to another process while the process may still run.
  if (started_ == nullptr || ::WaitForSingleObject(started_, 0) != WAIT_TIMEOUT) return;
  ::EnumWindows(&PostCloseToWindowOf, static_cast<LPARAM>(started_id_));
  if (::WaitForSingleObject(started_, static_cast<DWORD>(grace.count())) != WAIT_TIMEOUT) return;
  if (!started_in_job_ || !::TerminateJobObject(job_, kForcedExitCode))
    ::TerminateProcess(started_, kForcedExitCode);
  ::WaitForSingleObject(started_, kForcedEndWait);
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
