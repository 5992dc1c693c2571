#include "platform/win32/Subclass.h"

#include "platform/win32/Application.h"

namespace {
const char kHookProperty[] = "Hourvane.Subclass";
}

void Subclass::Attach(Application& app, HWND window, Handler handler) {
  Detach();
  if (window == nullptr || GetPropA(window, kHookProperty) != nullptr) return;
  app_ = &app;
  window_ = window;
  handler_ = std::move(handler);
  SetPropA(window, kHookProperty, reinterpret_cast<HANDLE>(this));
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass::Proc)));
}

void Subclass::Detach() {
  if (window_ == nullptr) return;
  // Nobody hooks our controls after us, so ours is the procedure in place.
  if (GetWindowLongPtrA(window_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Subclass::Proc)) {
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  }
  RemovePropA(window_, kHookProperty);
  window_ = nullptr;
  handler_ = nullptr;
}

LRESULT Subclass::CallOriginal(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return CallWindowProcA(original_, window_, msg, wParam, lParam);
}

LRESULT CALLBACK Subclass::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Subclass*>(GetPropA(hwnd, kHookProperty));
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    WNDPROC original = self->original_;
    self->Detach();
    return CallWindowProcA(original, hwnd, msg, wParam, lParam);
  }
  try {
    LRESULT result = 0;
    if (self->handler_ && self->handler_(msg, wParam, lParam, result)) return result;
    return self->CallOriginal(msg, wParam, lParam);
  } catch (...) {
    self->app_->ReportCurrentException();
  }
  return 0;
}
