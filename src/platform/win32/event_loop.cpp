#include "platform/win32/event_loop.h"

namespace norvello::win32 {

namespace {

// Every message waiting for this thread; false once the thread has been told to quit.
bool DispatchPending(Win32SaverWindow& window, WindowClient& client) {
  MSG msg;
  while (!window.closing() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    // The procedure only queues; the logic sees the events here, one at a time, never from inside it.
    while (!window.closing()) {
      const auto event = window.TakeEvent();
      if (!event) break;
      client.OnEvent(window, *event);
    }
  }
  return true;
}

}  // namespace

void RunEventLoop(Win32SaverWindow& window, WindowClient& client) {
  client.OnShow(window);
  window.Show();
  while (!window.closing()) {
    if (!DispatchPending(window, client)) {
      // A quit message for the thread asks the show to end, as a close request does.
      client.OnEvent(window, WindowEvent::Close());
      break;
    }
    if (window.closing()) break;
    TickTimer& timer = window.timer();
    HANDLE handle = timer.handle();
    const DWORD count = timer.running() ? 1 : 0;
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(count, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (count == 1 && woke == WAIT_OBJECT_0) {
      client.OnTimer(window);
      timer.Next();
    } else if (woke == WAIT_FAILED) {
      break;
    }
  }
  client.OnClose(window);
}

}  // namespace norvello::win32
