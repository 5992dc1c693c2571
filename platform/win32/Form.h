// Forms: top-level windows with a font, border style, stay-on-top style,
// layered transparency, and the create / activate / close events.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Layout.h"

class TControl;

enum class TBorderStyle { Single, ToolWindow };
enum class TCloseAction { None, Hide, Free };

class TForm {
 public:
  TForm(const FormLayout& layout, TBorderStyle border);
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  HWND Handle() const { return handle_; }
  HFONT Font() const { return font_; }
  std::string Caption() const;

  void Show();
  void Hide();
  bool Visible() const;
  // Sends the close request through the window, as the close box does.
  void Close();
  void BringToFront();

  int Width() const;
  int Height() const;
  void SetHeight(int height);
  RECT ClientRect() const;
  // Places the window at the centre of the work area the first time it is
  // shown, its edges held at 0 or more.
  void CenterOnScreen();

  // Layered transparency; the level shows only while it is on.
  void SetAlphaBlend(bool on);
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlendValue(int level);
  int AlphaBlendValue() const { return alphaValue_; }

  void SetStayOnTop(bool on);
  bool StayOnTop() const { return stayOnTop_; }
  // While suspended a stay-on-top form sits among the normal windows.
  void SetTopMostSuspended(bool suspended);

  std::function<void()> OnCreate;
  std::function<void()> OnActivate;
  std::function<void(TCloseAction&)> OnClose;

  // Runs the creation event; an error in it is reported and creation goes on.
  void DoCreate();

  // Child controls announce themselves so the form can route notifications.
  void AddControl(TControl* control);
  void RemoveControl(TControl* control);
  // Routes WM_COMMAND, WM_NOTIFY, WM_HSCROLL and WM_CTLCOLOR* from any child
  // (also from inside group boxes and tab pages) to its control.
  bool RouteChildMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

 protected:
  virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The close request: OnClose, then hide, or terminate for the main form.
  virtual void DoClose();

 private:
  friend void RegisterFormClass(HINSTANCE instance, HICON icon);
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void ApplyLayered();
  void ApplyStayOnTop();

  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<TControl*> controls_;
  bool alphaBlend_ = false;
  int alphaValue_ = 255;
  bool stayOnTop_ = false;
  bool topMostSuspended_ = false;
  bool placed_ = false;
};

// Registers the window classes; called by TApplication::Initialize.
void RegisterFormClass(HINSTANCE instance, HICON icon);
