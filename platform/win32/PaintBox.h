// A box the program paints itself: a stop of the Tab order that shows its
// focus as the system's controls do, and takes the focus on a click. Its
// window's text says in words what it shows, for screen readers.
#pragma once

#include <windows.h>

#include "platform/Callback.h"
#include "platform/win32/Controls.h"

class PaintBox : public Control {
 public:
  // A sunken box has the client edge of a list, and the window colour
  // behind what it paints; the other the form's face.
  PaintBox(Form* form, HWND parent, const ControlLayout& layout, bool sunken);
  // Paints the client area; the background is filled and the focus
  // rectangle drawn around it.
  Callback<void(HDC dc, const RECT& area)> OnPaint;
  void Repaint();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  bool sunken_;
};
