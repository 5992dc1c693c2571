// The least a program like ours can be: one small captioned window, a
// one-second timer, a clock label, and the message loop. Hourvane's size,
// start time, memory and idle CPU are measured against this.
#include <windows.h>

namespace {

HWND label = nullptr;
bool ticked = false;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      label = CreateWindowExA(0, "STATIC", "Time", WS_CHILD | WS_VISIBLE, 8, 8, 200, 16, hwnd,
                              nullptr, reinterpret_cast<LPCREATESTRUCTA>(lParam)->hInstance, nullptr);
      // The first tick at once, then one a second, as Hourvane's clock.
      SetTimer(hwnd, 1, 1, nullptr);
      return 0;
    case WM_TIMER: {
      // As much work per tick as a clock line takes, no more.
      char text[64] = "Current time: ";
      GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text + 14, sizeof text - 14);
      SetWindowTextA(label, text);
      if (!ticked) SetTimer(hwnd, 1, 1000, nullptr);
      ticked = true;
      return 0;
    }
    case WM_DESTROY:
      KillTimer(hwnd, 1);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "BareForm";
  if (!RegisterClassA(&wc)) return 1;

  // The same client size as Hourvane's main window.
  RECT rect = {0, 0, 291, 112};
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRectEx(&rect, style, FALSE, 0);
  HWND hwnd = CreateWindowExA(0, "BareForm", "Bare", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                              instance, nullptr);
  if (hwnd == nullptr) return 1;
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
