#include "korvane/win32/desktop.h"

#include <windows.h>

#include <iostream>
#include <optional>
#include <string>

#include "common/win32/text.h"
#include "korvane/run.h"
#include "show/saver.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/saver_window.h"

namespace norvello {

namespace {

bool HasErrorStream() {
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  return err != nullptr && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ReportToUser(const std::string& message) {
  if (HasErrorStream()) {
    std::cerr << "Korvane: " << message << std::endl;
    return;
  }
  // The user knows the saver as Skyrift, never as Korvane; the message, a fragment on the standard error,
  // reads as a sentence under a line that says what happened.
  std::wstring text = WideFromUtf8(message);
  if (!text.empty() && text.front() >= L'a' && text.front() <= L'z')
    text.front() = text.front() - L'a' + L'A';
  if (!text.empty() && text.back() != L'.' && text.back() != L'!' && text.back() != L'?') text += L'.';
  text = L"The Skyrift screen saver had to stop.\n\n" + text;
  MessageBoxW(nullptr, text.c_str(), L"Skyrift", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

int RunOnWindows(const KorvaneOptions& options, const ShowSettings& settings) {
  if (options.HackMode()) {
    ReportToUser(
        "--root and --window-id draw into an X screen-saver daemon's window; there is none on Windows");
    return 2;
  }
  return RunShow({options, settings, std::cerr, &ReportToUser}, [](Saver& saver) -> std::optional<int> {
    win32::WindowTarget target;
    target.topmost = saver.Topmost();
    win32::Win32SaverWindow window(target);
    win32::RunEventLoop(window, saver);
    return std::nullopt;  // the window, and with it the screen, is given back on the way out
  });
}

}  // namespace norvello
