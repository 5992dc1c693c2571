// A pop-up menu component: a list of items with captions and click events,
// opened at a screen point. The menu handle exists only while it is open.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Callback.h"

struct MenuItem {
  std::string Caption;
  Callback<void()> OnClick;
  // A disabled item shows greyed and cannot be chosen.
  bool Enabled = true;
};

class PopupMenu {
 public:
  PopupMenu() = default;
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // Items keep their address while the menu lives, so callers may hold on
  // to the returned reference.
  MenuItem& Add(const std::string& caption, Callback<void()> onClick = {});

  // Opens the menu at the screen point and waits until it closes; the chosen
  // item's OnClick runs afterwards, and an error of it leaves through the
  // window procedure of the caller, which shows it. owner must be
  // a top-level window of this thread: it is made the foreground window so
  // that a click elsewhere closes the menu. Does nothing while the menu is
  // already open or has no items.
  void Popup(int x, int y, HWND owner);
  // Runs just before the menu opens, to set its items for the moment.
  Callback<void()> OnPopup;

 private:
  std::vector<std::unique_ptr<MenuItem>> items_;
  bool open_ = false;
};
