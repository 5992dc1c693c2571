// Owning wrappers for the Win32 handles the components hold: each handle is
// released on every path by the object that holds it.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

struct WindowDeleter {
  void operator()(HWND window) const { DestroyWindow(window); }
};
struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct MenuDeleter {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct LibraryDeleter {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
struct GlobalDeleter {
  void operator()(HGLOBAL memory) const { GlobalFree(memory); }
};

template <typename Handle, typename Deleter>
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<Handle>, Deleter>;

using UniqueWindow = UniqueHandle<HWND, WindowDeleter>;
using UniqueFont = UniqueHandle<HFONT, GdiObjectDeleter>;
using UniqueRegion = UniqueHandle<HRGN, GdiObjectDeleter>;
using UniqueIcon = UniqueHandle<HICON, IconDeleter>;
using UniqueMenu = UniqueHandle<HMENU, MenuDeleter>;
using UniqueLibrary = UniqueHandle<HMODULE, LibraryDeleter>;
using UniqueGlobal = UniqueHandle<HGLOBAL, GlobalDeleter>;

// A window's device context outside WM_PAINT, from Acquire: GetDC for its
// client area (measuring, drawing), GetWindowDC for all of it, frame included.
template <HDC(WINAPI* Acquire)(HWND)>
class BasicWindowDC {
 public:
  explicit BasicWindowDC(HWND window) : window_(window), dc_(Acquire(window)) {}
  ~BasicWindowDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  BasicWindowDC(const BasicWindowDC&) = delete;
  BasicWindowDC& operator=(const BasicWindowDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};
using WindowDC = BasicWindowDC<GetDC>;
using WholeWindowDC = BasicWindowDC<GetWindowDC>;

// A memory device context compatible with the screen: text measured in it
// comes out as a window on the screen shows it. Null when the system has
// none to give.
class MemoryDC {
 public:
  MemoryDC() : dc_(CreateCompatibleDC(nullptr)) {}
  ~MemoryDC() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// A memory context kept for measuring text in a font, rather than a window's
// context fetched each time. The font last asked for stays selected.
class MeasuringDC {
 public:
  MeasuringDC() = default;
  ~MeasuringDC() {
    if (original_ != nullptr) SelectObject(memory_.Get(), original_);
  }
  MeasuringDC(const MeasuringDC&) = delete;
  MeasuringDC& operator=(const MeasuringDC&) = delete;
  // The context with font selected; null when the system has none to give.
  HDC With(HFONT font) {
    HDC dc = memory_.Get();
    if (dc == nullptr) return nullptr;
    if (font != font_) {
      HGDIOBJ previous = SelectObject(dc, font);
      if (previous == nullptr || previous == HGDI_ERROR) return nullptr;
      if (original_ == nullptr) original_ = previous;
      font_ = font;
    }
    return dc;
  }

 private:
  MemoryDC memory_;
  HGDIOBJ original_ = nullptr;
  HFONT font_ = nullptr;
};

// The device context of one WM_PAINT.
class PaintDC {
 public:
  explicit PaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintDC() { EndPaint(window_, &paint_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_;
  HDC dc_;
};

// An object selected into a device context for a while; the object it
// replaced goes back when this ends.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
