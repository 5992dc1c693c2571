// The one way to put a handler of ours in front of a system control's own
// window procedure (SetWindowSubclass's semantics, written here so the
// program imports nothing Windows XP's common controls 5 lack). The control
// keeps its GWLP_USERDATA, which belongs to its class: the hook is found
// through a window property. It comes off when this object goes or at
// WM_NCDESTROY, whichever is first. Like every window procedure of ours it
// lets no exception through: it shows it in the standard error box.
#pragma once

#include <windows.h>

#include <functional>

class Application;

class Subclass {
 public:
  // Returns true when it has handled the message and set result; otherwise
  // the control's own procedure gets the message.
  using Handler = std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

  Subclass() = default;
  ~Subclass() { Detach(); }
  Subclass(const Subclass&) = delete;
  Subclass& operator=(const Subclass&) = delete;

  // One hook per window.
  void Attach(Application& app, HWND window, Handler handler);
  void Detach();

  // The control's own procedure, for a handler that adds to what it does.
  LRESULT CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam) const;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  Application* app_ = nullptr;
  HWND window_ = nullptr;
  WNDPROC original_ = nullptr;
  Handler handler_;
};
