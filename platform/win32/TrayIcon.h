// The notification-area icon: icon, hint and pop-up menu; a press of either
// mouse button on it opens the menu. Optionally every minimize of the
// application hides the main window into the tray instead of the taskbar
// (Application::HideInTray; ShowProgram brings it back).
#pragma once

#include <windows.h>

#include <string>

#include "platform/Callback.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Window.h"

class Application;
class PopupMenu;

// Its window is a hidden top-level window of ours that the notification
// area calls back.
class TrayIcon : public Window {
 public:
  // The tray shows icon at the small-icon size of the present DPI: drawn
  // again from its resource when it came from LoadIcon (or LoadImage with
  // LR_SHARED), as Application::Icon does, else a copy of it. The icon and
  // the menu are borrowed and must outlive the tray icon; the menu may be
  // null. Nothing shows until SetVisible(true).
  TrayIcon(Application& app, HICON icon, const std::string& hint, PopupMenu* menu);
  ~TrayIcon() override;

  // The icon as the tray is given it.
  HICON Icon() const { return icon_.get(); }

  void SetVisible(bool visible);

  // While on, every minimize of the application hides the main window and
  // the taskbar button and keeps the icon in the tray. Chains to the
  // OnMinimize handler that was there before and puts it back when off.
  void SetMinimizeToTray(bool on);

  static constexpr UINT kIconId = 1;
  static constexpr UINT kCallbackMessage = WM_APP + 0x54;
  // Broadcast when the taskbar is (re)created; 0 when the shell is too old
  // to send it (comctl32 before 4.71).
  static UINT TaskbarCreatedMessage();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // The icon at the small-icon size for the DPI of our window's monitor.
  void SizeIcon();
  void AddIcon();
  void DeleteIcon();
  void OpenMenu();
  void ApplicationMinimized();
  void Unhook();

  HICON source_;
  UniqueIcon icon_;
  // The notification area is given its first 127 characters.
  const std::string hint_;
  PopupMenu* menu_;
  bool visible_ = false;
  bool minimizeToTray_ = false;
  bool hooked_ = false;
  Callback<void()> previousOnMinimize_;
};
