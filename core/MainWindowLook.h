// How the main window shows on the desktop, as the options and the run
// start set it: its translucency, whether it stays on top, and the
// application's taskbar button. The main window implements it; native
// tests implement it with a recording struct.
#pragma once

class MainWindowLook {
 public:
  virtual ~MainWindowLook() = default;
  // Each does nothing when the window already has the requested setting.
  virtual void SetTransparent(bool on) = 0;
  virtual void SetTransparencyLevel(int level) = 0;
  virtual void SetStayOnTop(bool on) = 0;
  virtual void HideTaskbarButton() = 0;
  virtual void ShowTaskbarButton() = 0;
};
