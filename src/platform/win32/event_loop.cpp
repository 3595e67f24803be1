#include "platform/win32/event_loop.h"

namespace norvello::win32 {

namespace {

// The events the window procedure has queued, one at a time, never from inside it.
void TakeEvents(Win32SaverWindow& window, WindowClient& client) {
  while (!window.closing()) {
    const auto event = window.TakeEvent();
    if (!event) break;
    client.OnEvent(window, *event);
  }
}

// Every message waiting for this thread; false once the thread has been told to quit. A message sent from
// another thread or program (the system's WM_DISPLAYCHANGE) reaches the procedure inside PeekMessageW,
// with no posted message after it, so the events are taken after every call.
bool DispatchPending(Win32SaverWindow& window, WindowClient& client) {
  MSG msg;
  while (!window.closing()) {
    const bool posted = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    if (posted && msg.message == WM_QUIT) return false;
    if (posted) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    TakeEvents(window, client);
    if (!posted) break;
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
