// Skyrift.scr, the screen saver that Windows runs: "/s" or no argument starts Korvane ("/s") from the
// folder "Skyrift" beside this file, waits for it and ends with its exit code; "/c:N" shows the options
// dialog over window N; "/p N" (the preview) and anything else do nothing. A close request to Skyrift
// while the show runs (WM_CLOSE to its hidden window, as "taskkill" sends it; WM_QUIT; the console's close)
// ends Korvane first; a Skyrift that is killed takes Korvane with it through the job of its process start.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/self_test.h"
#include "settings/settings_store.h"
#include "skyrift/command_line.h"
#include "skyrift/launcher.h"
#include "skyrift/stored_settings.h"
#include "skyrift/win32/options_dialog.h"
#include "skyrift/win32/process.h"

namespace norvello {
namespace {

// The arguments after the program's name, in the ANSI code page: the character set of the user's locale,
// in which the command line is compared.
std::vector<std::string> Arguments() {
  std::vector<std::string> out;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return out;
  for (int i = 1; i < count; ++i) {
    const int n = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n > 0 ? n : 1), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide[i], -1, text.data(), n, nullptr, nullptr);
    text.resize(text.size() - 1);  // the terminating zero
    out.push_back(std::move(text));
  }
  LocalFree(wide);
  return out;
}

// The window that "/c:N" names, the system's settings page that asks for the dialog; null when the
// argument names none.
HWND OwnerWindow(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].size() <= 3) return nullptr;
  const std::string& text = arguments[0];
  uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data() + 3, text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number == 0 || number > 0xFFFFFFFFu)
    return nullptr;
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(number));
  return IsWindow(window) ? window : nullptr;
}

// How long Korvane has to end by itself after a close request before it is ended by force.
constexpr std::chrono::milliseconds kCloseGrace{4000};

// The process start, for the close request's handlers, which have no other way to it; the console's
// handler runs on a thread of its own.
std::atomic<CreateProcessStarter*> g_starter{nullptr};

LRESULT CALLBACK CloseRequestProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE || (message == WM_ENDSESSION && wparam != 0)) {
    // Skyrift then ends as it always does, when it sees Korvane's end.
    if (CreateProcessStarter* starter = g_starter) starter->EndStarted(kCloseGrace);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A window that is never shown, there to be asked to close: "taskkill" without /f and the system ask a
// program through its top-level windows, and one without any cannot be asked at all.
HWND MakeCloseRequestWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &CloseRequestProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"SkyriftLauncher";
  if (RegisterClassExW(&wc) == 0) return nullptr;
  return CreateWindowExW(0, wc.lpszClassName, L"Skyrift", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

// The console's close, Ctrl+C, the end of the session: the process ends once this returns, so Korvane ends
// first.
BOOL WINAPI OnConsoleControl(DWORD) {
  if (CreateProcessStarter* starter = g_starter) starter->EndStarted(kCloseGrace);
  return FALSE;
}

// The close request's handlers, while the process start lives.
class CloseRequests {
 public:
  explicit CloseRequests(CreateProcessStarter& starter) {
    g_starter = &starter;
    window_ = MakeCloseRequestWindow();
    SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
  }
  ~CloseRequests() {
    SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
    if (window_ != nullptr) DestroyWindow(window_);
    g_starter = nullptr;
  }
  CloseRequests(const CloseRequests&) = delete;
  CloseRequests& operator=(const CloseRequests&) = delete;

 private:
  HWND window_ = nullptr;
};

// What arrives for Skyrift's thread is handled while it waits.
void HandlePendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      if (CreateProcessStarter* starter = g_starter) starter->EndStarted(kCloseGrace);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

int RunSkyrift() {
  // Before any setting is read; a failure ends the program before anything is shown.
  if (int rc = RunStartupSelfTest("Skyrift")) return rc;
  const std::vector<std::string> arguments = Arguments();
  // The settings, read once here: every run opens the store, and the hidden dialog loads both values.
  SettingsStore store = SettingsStore::ForCurrentUser();
  StoredSettings settings(store);
  Win32OptionsDialog options_dialog(settings);
  CreateProcessStarter starter;
  // Only the show has anything to end; the options dialog answers a close request itself.
  std::optional<CloseRequests> close_requests;
  if (ReadSaverCommand(arguments) == SaverCommand::kStartSaver) close_requests.emplace(starter);

  LauncherServices services;
  services.own_file = OwnProgramFile();
  services.starter = &starter;
  services.sleep = [](std::chrono::milliseconds pause) { Sleep(static_cast<DWORD>(pause.count())); };
  services.handle_pending_events = &HandlePendingMessages;
  services.show_options = [&options_dialog, &arguments] {
    const HWND owner = OwnerWindow(arguments);
    try {
      options_dialog.Run(owner);
    } catch (const std::exception& error) {
      // A refused save is the dialog's own business; what comes here kept the dialog from the user, who
      // sees why; the program then ends with the error.
      ShowErrorMessage(owner, "The options could not be shown.", error.what());
      throw;
    }
  };
  services.report_error = [](const std::string& message) {
    ShowErrorMessage(nullptr, "Skyrift could not start the show.", message);
  };
  Launcher launcher(std::move(services));
  return launcher.Run(arguments);
}

}  // namespace
}  // namespace norvello

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The command line is compared in the user's locale.
  std::setlocale(LC_ALL, "");
  try {
    return norvello::RunSkyrift();
  } catch (const std::exception& error) {
    // Shown already where it came from the dialog; the standard error, if there is one, gets it too.
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE) {
      const std::string line = std::string("Skyrift: ") + error.what() + "\n";
      DWORD written = 0;
      WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    return 1;
  }
}
