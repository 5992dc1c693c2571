#include "platform/win32/Dpi.h"

#include "platform/win32/SystemLibrary.h"


namespace {

using GetDpiForWindowProc = UINT(WINAPI*)(HWND);
using GetDpiForSystemProc = UINT(WINAPI*)();
using GetSystemMetricsForDpiProc = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiProc = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
// shcore's GetDpiForMonitor; 0 is MDT_EFFECTIVE_DPI, the DPI to lay out by.
using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;

template <typename Proc>
Proc Find(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct DpiFunctions {
  GetDpiForWindowProc getDpiForWindow;
  GetDpiForSystemProc getDpiForSystem;
  GetSystemMetricsForDpiProc getSystemMetricsForDpi;
  AdjustWindowRectExForDpiProc adjustWindowRectExForDpi;
  GetDpiForMonitorProc getDpiForMonitor;
};

const DpiFunctions& Functions() {
  static const DpiFunctions functions = [] {
    HMODULE user = GetModuleHandleA("user32.dll");
    DpiFunctions f = {Find<GetDpiForWindowProc>(user, "GetDpiForWindow"),
                      Find<GetDpiForSystemProc>(user, "GetDpiForSystem"),
                      Find<GetSystemMetricsForDpiProc>(user, "GetSystemMetricsForDpi"),
                      Find<AdjustWindowRectExForDpiProc>(user, "AdjustWindowRectExForDpi"),
                      nullptr};
    // Only Windows 8.1 to 10 1511 need the monitor's DPI from shcore; it
    // stays loaded for the program's life.
    if (f.getDpiForWindow == nullptr) {
      HMODULE shcore = LoadSystemLibrary(L"shcore.dll").release();
      f.getDpiForMonitor = Find<GetDpiForMonitorProc>(shcore, "GetDpiForMonitor");
    }
    return f;
  }();
  return functions;
}

}  // namespace

int Scale(int value96, int dpi) { return MulDiv(value96, dpi, kLayoutDpi); }

int SystemDpi() {
  if (Functions().getDpiForSystem != nullptr) {
    UINT dpi = Functions().getDpiForSystem();
    if (dpi != 0) return static_cast<int>(dpi);
  }
  int dpi = 0;
  if (HDC screen = GetDC(nullptr)) {
    dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi : kLayoutDpi;
}

int WindowDpi(HWND window) {
  if (window != nullptr) {
    const DpiFunctions& f = Functions();
    if (f.getDpiForWindow != nullptr) {
      UINT dpi = f.getDpiForWindow(window);
      if (dpi != 0) return static_cast<int>(dpi);
    } else if (f.getDpiForMonitor != nullptr) {
      UINT x = 0, y = 0;
      HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
      if (SUCCEEDED(f.getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && x != 0) {
        return static_cast<int>(x);
      }
    }
  }
  return SystemDpi();
}

int SystemMetricForDpi(int index, int dpi) {
  if (Functions().getSystemMetricsForDpi != nullptr) {
    return Functions().getSystemMetricsForDpi(index, static_cast<UINT>(dpi));
  }
  return GetSystemMetrics(index);
}

bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  if (Functions().adjustWindowRectExForDpi != nullptr) {
    return Functions().adjustWindowRectExForDpi(&rect, style, FALSE, exStyle,
                                                static_cast<UINT>(dpi)) != FALSE;
  }
  return AdjustWindowRectEx(&rect, style, FALSE, exStyle) != FALSE;
}
