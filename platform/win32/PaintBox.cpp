#include "platform/win32/PaintBox.h"

#include "platform/win32/Form.h"

PaintBox::PaintBox(Form* form, HWND parent, const ControlLayout& layout, bool sunken)
    : Control(form), sunken_(sunken) {
  // A static control of the system's, painted by us: SS_NOTIFY gives it the
  // clicks, which a plain static lets through to the window below.
  CreateHandle("STATIC", SS_NOTIFY | SS_NOPREFIX | WS_TABSTOP | WS_GROUP,
               sunken ? WS_EX_CLIENTEDGE : 0, parent, layout);
}

void PaintBox::Repaint() { InvalidateRect(Handle(), nullptr, FALSE); }

void PaintBox::Paint() {
  PaintDC paint(Handle());
  HDC dc = paint.Get();
  RECT area;
  GetClientRect(Handle(), &area);
  FillRect(dc, &area, GetSysColorBrush(sunken_ ? COLOR_WINDOW : COLOR_BTNFACE));
  if (OnPaint) {
    int saved = SaveDC(dc);
    OnPaint(dc, area);
    RestoreDC(dc, saved);
  }
  // Always while it has the focus: a box that shows nothing else of it
  // would leave a keyboard user lost.
  if (Focused()) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(sunken_ ? COLOR_WINDOW : COLOR_BTNFACE));
    InflateRect(&area, -1, -1);
    DrawFocusRect(dc, &area);
  }
}

LRESULT PaintBox::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Repaint();
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      SetFocus();
      break;
    case WM_GETDLGCODE:
      // A stop the dialog keys move to and from like any other, not a
      // static's label.
      return 0;
  }
  return DefaultProc(msg, wParam, lParam);
}
