// Window layouts as data: one table per window in resources/, in pixels of
// the parent's client area as designed, at 96 DPI. The components place
// them at the window's DPI, each figure scaled (see Dpi.h).
#pragma once

#include <windows.h>

class TabPage;

struct ControlLayout {
  int Left;
  int Top;
  int Width;   // 0 for controls that size themselves to their text
  int Height;  // 0 likewise
  const char* Text;
  COLORREF Color;  // text colour; CLR_INVALID for the system's
  // The page of a tab control whose place the figures start from (known
  // only at run time); null for the parent's client area.
  const TabPage* From = nullptr;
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
