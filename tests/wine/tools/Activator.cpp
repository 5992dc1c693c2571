// Another application for the activation tests:
//   hv_activator take MS    shows a window of its own, makes it the foreground
//                           window and keeps it for MS milliseconds
//   hv_activator give HWND  makes the given window the foreground window
#include <windows.h>

#include <cstdlib>
#include <cstring>

static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) PostQuitMessage(0);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "give") == 0) {
    HWND target = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::strtoll(argv[2], nullptr, 0)));
    return SetForegroundWindow(target) ? 0 : 1;
  }
  if (argc != 3 || std::strcmp(argv[1], "take") != 0) return 2;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "HvActivator";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, wc.lpszClassName, "Another application", WS_OVERLAPPEDWINDOW,
                           600, 500, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(w, SW_SHOW);
  SetForegroundWindow(w);
  SetTimer(w, 1, static_cast<UINT>(std::atoi(argv[2])), nullptr);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  return 0;
}
