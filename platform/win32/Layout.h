// Window layouts as data: one table per window in resources/, in pixels of
// the parent's client area as designed.
#pragma once

#include <windows.h>

struct ControlLayout {
  int Left;
  int Top;
  int Width;   // 0 for controls that size themselves to their text
  int Height;  // 0 likewise
  const char* Text;
  COLORREF Color;  // text colour; CLR_INVALID for the system's
};

struct ListColumn {
  const char* Caption;
  int Width;
};

struct FormLayout {
  const char* Caption;
  int ClientWidth;
  int ClientHeight;
  const char* FontName;
  int FontHeight;
};
