// The program's icon, from its resource: the one window classes and the tray
// take, and the images a window shows at its DPI, each loaded once.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/win32/Handles.h"

class ProgramIcons {
 public:
  ProgramIcons() = default;
  ProgramIcons(const ProgramIcons&) = delete;
  ProgramIcons& operator=(const ProgramIcons&) = delete;

  // Loads the shared icon; without the resource, the system's application
  // icon stands in.
  void Load(HINSTANCE instance);
  // At the system's DPI, and the system can draw it again from the resource
  // at another size, as the window classes' small icons and the tray's are.
  // It lasts as long as the process.
  HICON Shared() const { return shared_; }

  // Gives window the images for the DPI it is shown at (WM_SETICON): the
  // big one at SM_CXICON, the small one at SM_CXSMICON, each the resource's
  // own image of that size. A window whose DPI changes asks again with the
  // DPI the system gave it. The images last as long as this object.
  void SetWindowIcons(HWND window, int dpi);

 private:
  // Null when the resource has no image to give at that size.
  HICON OfSize(int width, int height);

  struct SizedIcon {
    int width;
    int height;
    UniqueIcon icon;
  };
  HINSTANCE instance_ = nullptr;
  HICON shared_ = nullptr;
  std::vector<SizedIcon> sized_;
};
