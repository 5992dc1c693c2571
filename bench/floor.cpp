// The floor the behaviour itself sets: the bare program plus what Hourvane
// must have from the start, the common controls 6 manifest (so user32 loads
// comctl32 v6), InitCommonControlsEx, and one tray icon; two texts changed
// every second (the clock line and the seconds), and about 1 KB written and
// flushed once a minute, as the log's minute save. Hourvane is held against
// this too.
#include <windows.h>
// commctrl.h and shellapi.h need windows.h first.
#include <commctrl.h>
#include <shellapi.h>

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;
HWND label = nullptr;
HWND seconds = nullptr;
bool ticked = false;
int count = 0;

// About what a minute save of a short log writes, to disk and flushed.
void SaveMinute() {
  char path[MAX_PATH + 16];
  DWORD n = GetTempPathA(MAX_PATH, path);
  if (n == 0 || n > MAX_PATH) return;
  lstrcatA(path, "bench-floor.dat");
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  static char bytes[1024];
  for (int i = 0; i < 1024; ++i) bytes[i] = static_cast<char>('a' + (i + count) % 26);
  DWORD written = 0;
  WriteFile(file, bytes, sizeof bytes, &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      label = CreateWindowExA(0, "STATIC", "Time", WS_CHILD | WS_VISIBLE, 8, 8, 200, 16, hwnd,
                              nullptr, reinterpret_cast<LPCREATESTRUCTA>(lParam)->hInstance, nullptr);
      seconds = CreateWindowExA(0, "STATIC", "00", WS_CHILD | WS_VISIBLE, 8, 32, 40, 16, hwnd,
                                nullptr, reinterpret_cast<LPCREATESTRUCTA>(lParam)->hInstance,
                                nullptr);
      // The first tick at once, then one a second, as Hourvane's clock.
      SetTimer(hwnd, 1, 1, nullptr);
      return 0;
    case WM_TIMER: {
      char text[64] = "Current time: ";
      GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text + 14, sizeof text - 14);
      SetWindowTextA(label, text);
      ++count;
      wsprintfA(text, "%d", count % 60);
      SetWindowTextA(seconds, text);
      if (count % 60 == 0) SaveMinute();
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
