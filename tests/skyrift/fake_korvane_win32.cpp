// Stands in for Korvane in the tests of the process start on Windows: reports how it was started, then
// waits until the test lets it end. Its instructions, like its report, are files in its working folder,
// where Korvane's would be:
//   handle   holds a handle value of the test's, open on a file that holds "inherited"; the report tells
//            whether that handle reads it here
//   release  the program ends once this file exists (at most 10 s, or as many seconds as "seconds" holds)
//   exit     holds the exit code to end with (else 0)
//   window   the program shows a small window while it waits; a close request to it (WM_CLOSE) ends the
//            program as "release" does, and leaves the file "closed"
//   report   written at the start: the working folder, the command line, the handle, whether a window shows
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string Utf8(const std::wstring& text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string narrow(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr,
                        nullptr);
  return narrow;
}

bool g_close_requested = false;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    g_close_requested = true;
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// Whether the window shows: a Wine without a display makes none.
bool ShowWindowForCloseRequests() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Procedure;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"FakeKorvane";
  ::RegisterClassExW(&wc);
  const HWND window = ::CreateWindowExW(0, wc.lpszClassName, L"Fake Korvane", WS_POPUP | WS_VISIBLE, 0, 0, 64,
                                        64, nullptr, nullptr, wc.hInstance, nullptr);
  return window != nullptr && ::IsWindowVisible(window);
}

void HandleMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

}  // namespace

int main() {
  const bool windowed = std::filesystem::exists("window");
  const bool shown = windowed && ShowWindowForCloseRequests();
  std::string handle_state = "none";
  std::uintptr_t value = 0;
  if (std::ifstream in("handle"); in >> value) {
    // The handle of the test, if it were inherited, reads the marker; a handle of this program's own at the
    // same value reads anything else or nothing.
    char text[9] = {};
    DWORD got = 0;
    const HANDLE handle = reinterpret_cast<HANDLE>(value);
    // Only a disk file is read: a pipe of this program's own at that value could wait for ever.
    const BOOL read = ::GetFileType(handle) == FILE_TYPE_DISK && ::ReadFile(handle, text, 9, &got, nullptr);
    handle_state = read && got == 9 && std::string(text, 9) == "inherited" ? "inherited" : "not inherited";
  }
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  {
    std::ofstream out("report");
    out << "cwd=" << Utf8(std::filesystem::current_path().wstring()) << "\n";
    out << "argc=" << argc << "\n";
    out << "argv0=" << (argc > 0 ? Utf8(argv[0]) : std::string()) << "\n";
    out << "argv1=" << (argc > 1 ? Utf8(argv[1]) : std::string()) << "\n";
    out << "handle=" << handle_state << "\n";
    out << "window=" << (shown ? "shown" : "none") << "\n";
  }
  ::LocalFree(argv);
  int seconds = 10;
  std::ifstream("seconds") >> seconds;
  for (int tenths = 0; tenths < seconds * 100 && !std::filesystem::exists("release") && !g_close_requested;
       ++tenths) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (windowed) HandleMessages();
  }
  if (g_close_requested) std::ofstream("closed").put('\n');
  int exit_code = 0;
  std::ifstream("exit") >> exit_code;
  return exit_code;
}
