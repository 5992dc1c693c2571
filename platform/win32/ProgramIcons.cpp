/*
 * Loads the program's icon resource once as the shared icon, falling back to the system's
 * application icon, and keeps images of that resource in sized_, found by exact width and height.
 * SetWindowIcons asks for the two sizes a window's DPI needs, so each size is loaded from the
 * resource only once. Load must run first, as it sets the instance the images come from.
 */
#include "platform/win32/ProgramIcons.h"

#include "platform/win32/Dpi.h"

namespace {
// The program's icon in the resource script.
constexpr int kIconResource = 1;
}  // namespace

void ProgramIcons::Load(HINSTANCE instance) {
  instance_ = instance;
  shared_ = LoadIconA(instance_, MAKEINTRESOURCEA(kIconResource));
  if (shared_ == nullptr) shared_ = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
}

HICON ProgramIcons::OfSize(int width, int height) {
  for (const SizedIcon& sized : sized_) {
    if (sized.width == width && sized.height == height) return sized.icon.get();
  }
  // A size not yet kept is loaded here; a failed load is not kept, so a later call for that size
  // tries again.
  HANDLE loaded = LoadImageA(instance_, MAKEINTRESOURCEA(kIconResource), IMAGE_ICON, width,
                             height, 0);
  if (loaded == nullptr) return nullptr;
  sized_.push_back({width, height, UniqueIcon(static_cast<HICON>(loaded))});
  return sized_.back().icon.get();
}

void ProgramIcons::SetWindowIcons(HWND window, int dpi) {
  HICON big = OfSize(SystemMetricForDpi(SM_CXICON, dpi), SystemMetricForDpi(SM_CYICON, dpi));
  HICON little =
      OfSize(SystemMetricForDpi(SM_CXSMICON, dpi), SystemMetricForDpi(SM_CYSMICON, dpi));
  // Without the resource the class's icon stays.
  if (big != nullptr) SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (little != nullptr) {
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(little));
  }
}
