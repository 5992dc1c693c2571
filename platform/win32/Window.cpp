#include "platform/win32/Window.h"

#include "platform/win32/Application.h"

void RegisterWindowClass(const char* name, UINT style, HICON icon, HBRUSH background) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  if (GetClassInfoA(instance, name, &wc)) return;
  wc.style = style;
  wc.lpfnWndProc = &Window::WindowProc;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

void Window::CreateHandle(DWORD exStyle, const char* className, const char* caption,
                           DWORD style, int x, int y, int width, int height, HWND parent) {
  // The handle is taken at WM_NCCREATE, so the messages of the creation
  // already find this object.
  CreateWindowExA(exStyle, className, caption, style, x, y, width, height, parent, nullptr,
                  GetModuleHandleA(nullptr), this);
}

void Window::DestroyHandle() {
  if (!handle_) return;
  SetWindowLongPtrA(handle_.get(), GWLP_USERDATA, 0);
  handle_.reset();
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(msg, wParam, lParam);
}

LRESULT Window::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(handle_.get(), msg, wParam, lParam);
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* self;
  if (msg == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->handle_.reset(hwnd);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  }
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // Destroyed from outside (with its parent, say): the object lets go.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->handle_.release();
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  try {
    if (msg == WM_QUERYENDSESSION || msg == WM_ENDSESSION) {
      return self->app_.HandleSessionMessage(msg, wParam, lParam);
    }
    return self->HandleMessage(msg, wParam, lParam);
  } catch (...) {
    self->app_.ReportCurrentException();
  }
  return 0;
}
