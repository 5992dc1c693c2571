// The boundary of every window class of ours: each derives from Window, as
// each control of the system's we use derives from Control. A window of ours
// carries its object as a control carries its Control: as the reference data
// of a comctl32 subclass (SetWindowSubclass), taken at WM_NCCREATE and let go
// at WM_NCDESTROY. The procedure lets no exception cross into the system's
// frames (it is shown in the standard error box), and sends log-off and
// shut-down on to the application, so every top-level window of ours answers
// them the same way.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/Handles.h"

class Application;

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND Handle() const { return handle_.get(); }
  Application& App() const { return app_; }

 protected:
  explicit Window(Application& app) : app_(app) {}
  virtual ~Window() { DestroyHandle(); }

  // Creates the window, of a class registered with RegisterWindowClass.
  void CreateHandle(DWORD exStyle, const char* className, const char* caption, DWORD style,
                    int x, int y, int width, int height, HWND parent);
  // Destroys the window now. The object lets go of it first, so a class
  // calls this at the start of its destructor, while all its parts are whole.
  void DestroyHandle();

  virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The class's own handling; only from inside HandleMessage.
  LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  friend void RegisterWindowClass(const char* name, UINT style, HICON icon, HBRUSH background);
  static LRESULT CALLBACK ClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR self);

  Application& app_;
  UniqueWindow handle_;
};

// Registers a window class of ours, once per process; its procedure is the
// boundary above. background may be null (the window paints itself).
void RegisterWindowClass(const char* name, UINT style, HICON icon, HBRUSH background);

// A window's text, whatever its length.
std::string WindowText(HWND window);
