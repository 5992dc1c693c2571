#include "platform/win32/PopupMenu.h"

#include "platform/win32/Handles.h"

namespace {

// Command ids start at 1: TrackPopupMenu returns 0 for "nothing chosen".
UINT CommandOf(std::size_t index) { return static_cast<UINT>(index + 1); }

}  // namespace

MenuItem& PopupMenu::Add(const std::string& caption, Callback<void()> onClick) {
  items_.push_back(std::make_unique<MenuItem>(MenuItem{caption, std::move(onClick)}));
  return *items_.back();
}

void PopupMenu::Popup(int x, int y, HWND owner) {
  // One menu per thread at a time: a second TrackPopupMenu would fail anyway.
  if (open_ || items_.empty()) return;
  if (OnPopup) OnPopup();
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    UINT flags = MF_STRING | (items_[i]->Enabled ? 0 : MF_GRAYED);
    AppendMenuA(menu.get(), flags, CommandOf(i), items_[i]->Caption.c_str());
  }

  open_ = true;
  // Without the foreground the menu would stay open after a click elsewhere,
  // and without the WM_NULL the next click on the icon would close it at once.
  SetForegroundWindow(owner);
  UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_RIGHTBUTTON,
                     x, y, 0, owner, nullptr));
  PostMessageA(owner, WM_NULL, 0, 0);
  open_ = false;
  menu.reset();

  if (chosen == 0 || chosen > items_.size()) return;
  // A copy: the handler may free this menu, e.g. by closing the program.
  Callback<void()> handler = items_[chosen - 1]->OnClick;
  if (handler) handler();
}
