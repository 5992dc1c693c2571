// The floor the behaviour itself sets: the bare program plus what Hourvane
// must have from the start, the common controls 6 manifest (so user32 loads
// comctl32 v6), InitCommonControlsEx, and one tray icon; its label is the
// clock line, changed every second. Hourvane is held against this too.
#include <windows.h>
// commctrl.h and shellapi.h need windows.h first.
#include <commctrl.h>
#include <shellapi.h>

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;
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
      char text[64] = "Current time: ";
      GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text + 14, sizeof text - 14);
      SetWindowTextA(label, text);
      if (!ticked) SetTimer(hwnd, 1, 1000, nullptr);
      ticked = true;
      return 0;
    }
    case WM_DESTROY: {
      NOTIFYICONDATAA data = {};
      data.cbSize = NOTIFYICONDATAA_V2_SIZE;
      data.hWnd = hwnd;
      data.uID = 1;
      Shell_NotifyIconA(NIM_DELETE, &data);
      KillTimer(hwnd, 1);
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(1));

  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "FloorForm";
  if (!RegisterClassA(&wc)) return 1;

  // The same client size as Hourvane's main window.
  RECT rect = {0, 0, 291, 112};
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRectEx(&rect, style, FALSE, 0);
  HWND hwnd = CreateWindowExA(0, "FloorForm", "Floor", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                              instance, nullptr);
  if (hwnd == nullptr) return 1;

  // In the notification area before the window shows, as Hourvane's icon.
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = hwnd;
  data.uID = 1;
  data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = icon;
  lstrcpynA(data.szTip, "Floor", sizeof data.szTip);
  Shell_NotifyIconA(NIM_ADD, &data);

  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
