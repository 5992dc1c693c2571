// Dots per inch: the system's, a window's, and the figures of a layout made
// for 96 DPI at another. The functions Windows added for this after XP
// (8.1: the monitor's DPI; 10 1607: the window's, the system metrics and the
// frame at a DPI) are found at run time; where they are missing, the one DPI
// the system has answers for every window.
#pragma once

#include <windows.h>

// Windows 8.1's and Windows 10 1703's messages, past the headers' Windows XP.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// The DPI the layouts are drawn for.
constexpr int kLayoutDpi = 96;

// A figure of a 96-DPI layout at dpi, rounded as MulDiv rounds (to the
// nearest, halves away from zero).
int Scale(int value96, int dpi);

// The system's DPI: the one the screen's device context reports, which
// every window has unless the system knows DPIs per monitor.
int SystemDpi();
// The DPI window is shown at: its monitor's when the system knows DPIs per
// monitor (Windows 8.1 on), else the system's. The system's for null.
int WindowDpi(HWND window);

// GetSystemMetrics as it is at dpi. Before Windows 10 1607 the system's own
// figure, which is right for the system's DPI.
int SystemMetricForDpi(int index, int dpi);
// AdjustWindowRectEx at dpi for a window without a menu bar, with the same
// fallback.
bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);
