// Watching the pop-up menus of this thread from inside their own modal
// loop, where a thread timer keeps firing: what each menu showed, and an
// action on it (by default closing it without a choice).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

inline std::string ClassOf(HWND hwnd) {
  char name[256] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

inline BOOL CALLBACK FindMenuWindow(HWND hwnd, LPARAM out) {
  if (ClassOf(hwnd) == "#32768" && IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

inline HWND OpenMenuWindow() {
  HWND menu = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindMenuWindow, reinterpret_cast<LPARAM>(&menu));
  return menu;
}

class MenuWatch {
 public:
  using Action = std::function<void(HWND menu)>;
  explicit MenuWatch(Action onOpen = [](HWND) { EndMenu(); }) : onOpen_(std::move(onOpen)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, &MenuWatch::Tick);
  }
  ~MenuWatch() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }

  int opened = 0;
  RECT lastRect = {};
  UINT lastDefaultItem = 0;
  std::vector<std::string> lastCaptions;
  std::vector<bool> lastEnabled;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    MenuWatch* self = current_;
    if (self == nullptr) return;
    HWND menu = OpenMenuWindow();
    if (menu == nullptr || menu == self->seen_) {
      // A menu the action failed to close would hang the test.
      if (menu != nullptr && GetTickCount() - self->seenAt_ > 3000) EndMenu();
      if (menu == nullptr) self->seen_ = nullptr;
      return;
    }
    self->seen_ = menu;
    self->seenAt_ = GetTickCount();
    ++self->opened;
    GetWindowRect(menu, &self->lastRect);
    HMENU handle = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
    self->lastDefaultItem = GetMenuDefaultItem(handle, FALSE, 0);
    self->lastCaptions.clear();
    self->lastEnabled.clear();
    for (int i = 0; i < GetMenuItemCount(handle); ++i) {
      char caption[256] = {};
      GetMenuStringA(handle, i, caption, sizeof(caption), MF_BYPOSITION);
      self->lastCaptions.push_back(caption);
      UINT state = GetMenuState(handle, static_cast<UINT>(i), MF_BYPOSITION);
      self->lastEnabled.push_back((state & (MF_GRAYED | MF_DISABLED)) == 0);
    }
    self->onOpen_(menu);
  }

  static MenuWatch* current_;
  Action onOpen_;
  UINT_PTR timer_ = 0;
  HWND seen_ = nullptr;
  DWORD seenAt_ = 0;
};
inline MenuWatch* MenuWatch::current_ = nullptr;

// Chooses the item at `index` with the keyboard, as a user would.
inline MenuWatch::Action ChooseByKeyboard(int index) {
  return [index](HWND menu) {
    for (int i = 0; i <= index; ++i) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
  };
}
