// Forms: top-level windows with a font, border style, stay-on-top style,
// layered transparency, and the create / activate / close events. A form is
// laid out at the DPI of its monitor: its layout's figures and its font's
// height scaled, again whenever the system moves it to another DPI.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/Callback.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Layout.h"
#include "platform/win32/Window.h"

class Control;

enum class BorderStyle { Single, ToolWindow };

class Form : public Window {
 public:
  Form(Application& app, const FormLayout& layout, BorderStyle border);
  ~Form() override;

  HFONT Font() const { return font_.get(); }
  // The DPI the form is laid out at: its monitor's, as the system last
  // told it.
  int Dpi() const { return dpi_; }
  // A context for measuring text in font as this form's controls show it;
  // null when the system has none to give.
  HDC MeasuringContext(HFONT font) { return measuring_.With(font); }
  std::string Caption() const;

  void Show();
  void Hide();
  bool Visible() const;
  // Sends the close request through the window, as the close box does.
  void Close();
  void BringToFront();

  int Width() const;
  int Height() const;
  // The client area's height, a figure of the layout: the window becomes
  // that at its DPI plus its frame as high.
  void SetClientHeight(int height);
  RECT ClientRect() const;

  // Layered transparency; the level shows only while it is on.
  void SetAlphaBlend(bool on);
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlendValue(int level);
  int AlphaBlendValue() const { return alphaValue_; }

  void SetStayOnTop(bool on);
  bool StayOnTop() const { return stayOnTop_; }
  // While suspended a stay-on-top form sits among the normal windows.
  void SetTopMostSuspended(bool suspended);

  Callback<void()> OnActivate;
  Callback<void()> OnClose;

  // A key of this window offered to its controls ahead of the system's
  // dialog keys, which do the rest (Tab, the arrows); true when one took it.
  // An error of a control's key comes out of it.
  bool HandleDialogKey(const MSG& msg);

  // Child controls announce themselves so the form can route notifications.
  void AddControl(Control* control);
  void RemoveControl(Control* control);
  // Routes WM_COMMAND, WM_NOTIFY, WM_HSCROLL and WM_CTLCOLOR* from a child
  // (or from a part of one) to its control.
  bool RouteChildMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Called by Show while the window is still hidden: a form that makes its
  // controls only when it is first needed makes them here.
  virtual void BeforeShow() {}
  // The close request: OnClose, then hide, or terminate for the main form.
  virtual void DoClose();
  // A key anywhere in the form that none of its controls took, before the
  // system's dialog keys; true when the form took it.
  virtual bool HandleKey(WPARAM key) {
    (void)key;
    return false;
  }
  // Lays the form out at dpi: the font, every control, the icons, and the
  // window's size; the window takes place (screen coordinates) when given.
  void ChangeDpi(int dpi, const RECT* place);

 private:
  // The whole window's size for the client area at dpi.
  SIZE WindowSizeAt(int dpi) const;
  // Places the window at the centre of the screen the first time it is
  // shown, its edges held at 0 or more.
  void CenterOnScreen();
  void ApplyLayered();
  void ApplyStayOnTop();
  void KeepFocus();
  bool GiveFocusBack();

  const FormLayout layout_;
  const DWORD style_;
  const DWORD exStyle_;
  int dpi_;
  // The client area's height as the layout gives it, at 96 DPI.
  int clientHeight_;
  UniqueFont font_;
  // After the font: it ends first, so the font is never deleted while selected.
  MeasuringDC measuring_;
  std::vector<Control*> controls_;
  bool alphaBlend_ = false;
  int alphaValue_ = 255;
  bool stayOnTop_ = false;
  bool topMostSuspended_ = false;
  bool placed_ = false;
  // The control that had the focus when the window was last deactivated or
  // hidden; it gets it back when the window is activated again.
  HWND focus_ = nullptr;
};

// Registers the forms' window class; called by Application::Initialize.
void RegisterFormClass(HICON icon);
