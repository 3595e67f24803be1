#include "platform/win32/saver_window.h"

#include <stdexcept>

#include "platform/win32/close_request.h"
#include "common/win32/text.h"
#include "platform/win32/density.h"
#include "platform/win32/events.h"
#include "platform/win32/snapshot.h"

namespace norvello::win32 {

namespace {

constexpr wchar_t kClassName[] = L"SkyriftKorvaneWindow";

// One class per process, registered by the first window.
void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &wc)) return;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow, until the show hides it
  wc.hbrBackground = nullptr;  // no erasing: the first frame paints the whole window
  wc.lpszClassName = kClassName;
  if (RegisterClassExW(&wc) == 0) throw std::runtime_error("cannot register the window class");
}

}  // namespace

Win32SaverWindow::Win32SaverWindow(const WindowTarget& target) : target_(target) {
  RegisterWindowClass(&Win32SaverWindow::Procedure);
  // Every monitor, not only the primary one.
  screen_ = VirtualScreen();
  width_ = screen_.right - screen_.left;
  height_ = screen_.bottom - screen_.top;
  const DWORD ex_style = WS_EX_APPWINDOW | (target_.topmost ? WS_EX_TOPMOST : 0);
  hwnd_ = CreateWindowExW(ex_style, kClassName, WideFromUtf8(kWindowCaption).c_str(), WS_POPUP, screen_.left, screen_.top, width_, height_,
                          nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the window");
}

Win32SaverWindow::~Win32SaverWindow() {
  timer_.Stop();
  if (hwnd_ != nullptr && !destroyed_) {
    // The procedure must not queue into an object that is going away.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  // The window's messages (WM_DESTROY among them) are not for anyone any more.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    DispatchMessageW(&msg);
  }
}

int32_t Win32SaverWindow::DensityScale() const {
  return ScaleForDpi(WindowDpi(hwnd_));
}

Image Win32SaverWindow::Snapshot() {
  return CaptureScreen(screen_);
}

void Win32SaverWindow::BindVisible(Image& image) {
  bound_ = nullptr;
  surface_ = std::make_unique<DibSurface>(width_, height_);
  surface_->Bind(image);
  bound_ = &image;
}

bool Win32SaverWindow::Present(const Image& image, const std::vector<Rect>& regions) {
  if (destroyed_) return false;
  if (!surface_) surface_ = std::make_unique<DibSurface>(image.Width(), image.Height());
  return surface_->Present(hwnd_, image, regions);
}

void Win32SaverWindow::HideCursor() {
  cursor_hidden_ = true;
  // The class cursor would come back on the next move; WM_SETCURSOR keeps it away from now on.
  POINT p;
  if (GetCursorPos(&p) && WindowFromPoint(p) == hwnd_) SetCursor(nullptr);
}

void Win32SaverWindow::EnableTimer(bool enabled) {
  if (enabled) {
    timer_.Start();
  } else {
    timer_.Stop();
  }
}

bool Win32SaverWindow::SendCloseRequest(uint64_t window_number) {
  return PostCloseRequest(window_number);
}

void Win32SaverWindow::Show() {
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(hwnd_);
  if (cursor_hidden_) SetCursor(nullptr);
  UpdateWindow(hwnd_);
}

std::optional<WindowEvent> Win32SaverWindow::TakeEvent() {
  if (events_.empty()) return std::nullopt;
  const WindowEvent e = events_.front();
  events_.pop_front();
  return e;
}

void Win32SaverWindow::Paint() {
  PAINTSTRUCT ps;
  BeginPaint(hwnd_, &ps);
  if (surface_ && bound_ != nullptr) {
    const RECT& r = ps.rcPaint;
    BitBlt(ps.hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, surface_->dc(), r.left, r.top, SRCCOPY);
  }
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK Win32SaverWindow::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* window = static_cast<Win32SaverWindow*>(create->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* self = reinterpret_cast<Win32SaverWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT Win32SaverWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // nothing to erase: the snapshot is painted over the whole window
    case WM_SETCURSOR:
      if (cursor_hidden_ && LOWORD(lparam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      // No second saver and no monitor power-down on top of this one.
      if ((wparam & 0xFFF0) == SC_SCREENSAVE || (wparam & 0xFFF0) == SC_MONITORPOWER) return 0;
      break;
    case WM_DESTROY:
      destroyed_ = true;
      break;
    default:
      break;
  }
  if (const auto event = EventOf(message, wparam, lparam)) {
    events_.push_back(*event);
    // The close request is ours to answer: the logic closes, and the destructor destroys the window.
    if (message == WM_CLOSE) return 0;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace norvello::win32
