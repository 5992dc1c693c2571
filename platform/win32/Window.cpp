#include "platform/win32/Window.h"

#include <commctrl.h>

#include "platform/win32/Application.h"

void RegisterWindowClass(const char* name, UINT style, HICON icon, HBRUSH background) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  if (GetClassInfoA(instance, name, &wc)) return;
  wc.style = style;
  wc.lpfnWndProc = &Window::ClassProc;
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
  RemoveWindowSubclass(handle_.get(), &Window::Proc, 0);
  handle_.reset();
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(msg, wParam, lParam);
}

LRESULT Window::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefSubclassProc(handle_.get(), msg, wParam, lParam);
}

// The class's procedure only hands the window to its object; what comes
// before WM_NCCREATE, and after the object has let go, is the system's.
LRESULT CALLBACK Window::ClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (self != nullptr) {
      if (!SetWindowSubclass(hwnd, &Window::Proc, 0, reinterpret_cast<DWORD_PTR>(self))) {
        return FALSE;
      }
      self->handle_.reset(hwnd);
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Window::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
  auto* self = reinterpret_cast<Window*>(data);
  if (msg == WM_NCDESTROY) {
    // Destroyed from outside (with its parent, say): the object lets go.
    RemoveWindowSubclass(hwnd, &Window::Proc, 0);
    self->handle_.release();
    return DefSubclassProc(hwnd, msg, wParam, lParam);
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

// The length asked first may be more than the text (a multibyte text is
// counted long): the text is what the window gives.
std::string WindowText(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)), '\0');
  if (text.empty()) return text;
  int got = GetWindowTextA(window, &text[0], static_cast<int>(text.size()) + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}
