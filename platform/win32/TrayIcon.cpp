#include "platform/win32/TrayIcon.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/Application.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/PopupMenu.h"

namespace {

const char kWindowClass[] = "TTrayIconWindow";

// Shells from comctl32 4.71 (Internet Explorer 4) on broadcast
// "TaskbarCreated" when Explorer restarts; older ones have no such message.
// The comctl32 asked is the one in the process (version 6 by the manifest,
// through the imports): loaded by name it would be the system folder's
// version 5, or a file beside the program.
bool ShellAnnouncesTaskbar() {
  HMODULE comctl = GetModuleHandleA("comctl32.dll");
  if (comctl == nullptr) return false;
  FARPROC proc = GetProcAddress(comctl, "DllGetVersion");
  if (proc == nullptr) return false;
  auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(proc));
  DLLVERSIONINFO info = {};
  info.cbSize = sizeof(info);
  if (FAILED(getVersion(&info))) return false;
  return info.dwMajorVersion > 4 || (info.dwMajorVersion == 4 && info.dwMinorVersion >= 71);
}

NOTIFYICONDATAA IconData(HWND window, HICON icon, const std::string& hint) {
  NOTIFYICONDATAA data;
  std::memset(&data, 0, sizeof(data));
  // The size Windows 2000 and XP know; newer fields stay unused.
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = window;
  data.uID = TrayIcon::kIconId;
  data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  data.uCallbackMessage = TrayIcon::kCallbackMessage;
  data.hIcon = icon;
  std::size_t n = std::min(hint.size(), sizeof(data.szTip) - 1);
  std::memcpy(data.szTip, hint.data(), n);
  data.szTip[n] = '\0';
  return data;
}

}  // namespace

UINT TrayIcon::TaskbarCreatedMessage() {
  // Asked once, when the first tray icon is made at start-up.
  static const UINT message = ShellAnnouncesTaskbar() ? RegisterWindowMessageA("TaskbarCreated") : 0;
  return message;
}

TrayIcon::TrayIcon(Application& app, HICON icon, const std::string& hint, PopupMenu* menu)
    : Window(app), source_(icon), hint_(hint), menu_(menu) {
  TaskbarCreatedMessage();
  RegisterWindowClass(kWindowClass, 0, nullptr, nullptr);
  // Top-level (not a message-only window): "TaskbarCreated" is broadcast to
  // top-level windows only. A tool window, so it never gets a taskbar button.
  CreateHandle(WS_EX_TOOLWINDOW, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
  SizeIcon();
}

TrayIcon::~TrayIcon() {
  SetVisible(false);
  Unhook();
  // Here, not in ~Window: the messages of the destruction still use members.
  DestroyHandle();
}

void TrayIcon::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible) {
    AddIcon();
  } else {
    DeleteIcon();
  }
}

void TrayIcon::SizeIcon() {
  if (source_ == nullptr) return;
  // Our window sits on the primary monitor, as the taskbar does: the icon is
  // sized for that monitor's DPI.
  int dpi = WindowDpi(Handle());
  HANDLE sized = CopyImage(source_, IMAGE_ICON, SystemMetricForDpi(SM_CXSMICON, dpi),
                           SystemMetricForDpi(SM_CYSMICON, dpi), LR_COPYFROMRESOURCE);
  if (sized != nullptr) {
    icon_.reset(static_cast<HICON>(sized));
  } else if (!icon_) {
    icon_.reset(CopyIcon(source_));
  }
}

void TrayIcon::AddIcon() {
  NOTIFYICONDATAA data = IconData(Handle(), icon_.get(), hint_);
  // The shell refuses to add an icon it still has: then it is brought up to
  // date instead, so there is exactly one either way.
  if (!Shell_NotifyIconA(NIM_ADD, &data)) Shell_NotifyIconA(NIM_MODIFY, &data);
}

void TrayIcon::DeleteIcon() {
  NOTIFYICONDATAA data = IconData(Handle(), icon_.get(), hint_);
  Shell_NotifyIconA(NIM_DELETE, &data);
}

void TrayIcon::SetMinimizeToTray(bool on) {
  if (on == minimizeToTray_) return;
  minimizeToTray_ = on;
  if (!on) {
    Unhook();
    return;
  }
  hooked_ = true;
  previousOnMinimize_ = App().OnMinimize;
  App().OnMinimize = [this] { ApplicationMinimized(); };
}

void TrayIcon::Unhook() {
  if (hooked_) App().OnMinimize = previousOnMinimize_;
  hooked_ = false;
  previousOnMinimize_ = nullptr;
}

void TrayIcon::ApplicationMinimized() {
  if (previousOnMinimize_) previousOnMinimize_();
  App().HideInTray();
  // The icon is the only way back now.
  if (visible_) {
    AddIcon();
  } else {
    SetVisible(true);
  }
}

void TrayIcon::OpenMenu() {
  if (menu_ == nullptr) return;
  POINT at;
  if (!GetCursorPos(&at)) return;
  // Popup makes our window the foreground one, as the menu needs. An error
  // of the chosen item leaves through this window's procedure, which shows it.
  menu_->Popup(at.x, at.y, Handle());
}

LRESULT TrayIcon::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kCallbackMessage) {
    // lParam is the mouse message. The press opens the menu; release and
    // double click do nothing, or a click would open it twice.
    switch (static_cast<UINT>(lParam)) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        OpenMenu();
        break;
    }
    return 0;
  }
  UINT taskbarCreated = TaskbarCreatedMessage();
  if (taskbarCreated != 0 && msg == taskbarCreated) {
    // Explorer came back (or says so; Windows 10 also does when the DPI
    // changes): our icon may be gone with it, and its size may be another.
    SizeIcon();
    if (visible_) AddIcon();
    return 0;
  }
  return DefaultProc(msg, wParam, lParam);
}
