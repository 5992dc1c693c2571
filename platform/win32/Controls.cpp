#include "platform/win32/Controls.h"

#include <commctrl.h>

#include "platform/win32/Application.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Form.h"
#include "platform/win32/StdCtrls.h"

RECT PlaceAt(const ControlLayout& layout, int dpi) {
  POINT origin = layout.From != nullptr ? layout.From->Origin() : POINT{0, 0};
  int left = origin.x + Scale(layout.Left, dpi);
  int top = origin.y + Scale(layout.Top, dpi);
  return {left, top, left + Scale(layout.Width, dpi), top + Scale(layout.Height, dpi)};
}

Control::Control(Form* form) : form_(form) {}

void SetTabOrder(std::initializer_list<const Control*> controls) {
  HWND after = HWND_TOP;
  for (const Control* c : controls) {
    SetWindowPos(c->Frame(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = c->Frame();
  }
}

Control::~Control() {
  if (form_ != nullptr) form_->RemoveControl(this);
  DestroyHandle();
}

void Control::DestroyHandle() {
  if (!window_) return;
  RemoveWindowSubclass(window_.get(), &Control::Proc, 0);
  window_.reset();
}

void Control::CreateHandle(const char* className, DWORD style, DWORD exStyle, HWND parent,
                            const ControlLayout& layout) {
  layout_ = layout;
  CreateHandle(className, style, exStyle, parent, Place(), layout.Text);
}

RECT Control::Place() const { return PlaceAt(layout_, form_->Dpi()); }

void Control::CreateHandle(const char* className, DWORD style, DWORD exStyle, HWND parent,
                            const RECT& place, const char* text) {
  window_.reset(CreateWindowExA(exStyle, className, text != nullptr ? text : "",
                                style | WS_CHILD | WS_VISIBLE, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent,
                                nullptr, form_->App().Instance(), nullptr));
  SetWindowSubclass(Handle(), &Control::Proc, 0, reinterpret_cast<DWORD_PTR>(this));
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(form_->Font()), FALSE);
  form_->AddControl(this);
}

namespace {
// Asks a window for its control: only a control's subclass answers it, with
// its reference data; any other window's procedure answers 0 to a message
// it does not know. (GetWindowSubclass would say it too, but mingw-w64's
// 64-bit import library lacks it.)
constexpr UINT kWhichControl = WM_APP + 0x43;
}  // namespace

Control* Control::FromHandle(HWND hwnd) {
  return reinterpret_cast<Control*>(SendMessageA(hwnd, kWhichControl, 0, 0));
}

LRESULT Control::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(msg, wParam, lParam);
}

LRESULT Control::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefSubclassProc(Handle(), msg, wParam, lParam);
}

LRESULT CALLBACK Control::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
  auto* self = reinterpret_cast<Control*>(data);
  if (msg == WM_NCDESTROY) {
    // Destroyed with its parent: the control lets go of its window.
    RemoveWindowSubclass(hwnd, &Control::Proc, 0);
    self->window_.release();
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  if (msg == kWhichControl) return static_cast<LRESULT>(data);
  try {
    return self->HandleMessage(msg, wParam, lParam);
  } catch (...) {
    self->form_->App().ReportCurrentException();
  }
  return 0;
}

std::string Control::Text() const { return WindowText(Handle()); }

void Control::SetText(const std::string& text) { SetWindowTextA(Handle(), text.c_str()); }

RECT Control::BoundsRect() const {
  RECT r;
  GetWindowRect(Frame(), &r);
  MapWindowPoints(nullptr, GetParent(Frame()), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Control::SetBounds(int left, int top, int width, int height) {
  SetWindowPos(Frame(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetBounds(const RECT& place) {
  SetBounds(place.left, place.top, place.right - place.left, place.bottom - place.top);
}

void Control::ApplyDpi() {
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(form_->Font()), FALSE);
  SetBounds(Place());
}

void Control::SetFocus() { ::SetFocus(Handle()); }

bool Control::Focused() const { return GetFocus() == Handle(); }

bool Control::Visible() const { return IsWindowVisible(Handle()) != FALSE; }

Label::Label(Form* form, HWND parent, const ControlLayout& layout)
    : Control(form),
      caption_(layout.Text != nullptr ? layout.Text : ""),
      font_(form->Font()),
      color_(layout.Color),
      autoSize_(layout.Width == 0) {
  CreateHandle("STATIC", SS_LEFT | SS_NOPREFIX, 0, parent, layout);
  RECT place = Place();
  left_ = place.left;
  top_ = place.top;
  width_ = place.right - place.left;
  height_ = place.bottom - place.top;
  if (autoSize_) AutoSize();
}

void Label::ApplyDpi() {
  font_ = form_->Font();
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  RECT place = Place();
  left_ = place.left;
  top_ = place.top;
  if (autoSize_) {
    SIZE size = TextSize();
    place.right = left_ + size.cx;
    place.bottom = top_ + size.cy;
  }
  width_ = place.right - place.left;
  height_ = place.bottom - place.top;
  SetBounds(place);
}

void Label::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  // Sized first: the system draws the new text at once, in the size the
  // label has then, and a text wider than that wraps out of sight.
  if (autoSize_) AutoSize();
  SetText(caption_);
}

SIZE Label::TextSize() {
  const char* text = caption_.empty() ? " " : caption_.c_str();
  const UINT format = DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT;
  RECT r = {0, 0, 0, 0};
  // Measured in the label's own font, in the form's context kept for it; a
  // window's context only when the system cannot give that one.
  if (HDC dc = form_->MeasuringContext(font_)) {
    DrawTextA(dc, text, -1, &r, format);
  } else {
    WindowDC windowDC(Handle());
    SelectedObject font(windowDC.Get(), font_);
    DrawTextA(windowDC.Get(), text, -1, &r, format);
  }
  if (caption_.empty()) r.right = 0;
  return {r.right, r.bottom};
}

void Label::AutoSize() {
  SIZE size = TextSize();
  RECT r = {0, 0, size.cx, size.cy};
  // The left edge stays; the label grows or shrinks to the right. A label
  // of the same size repaints only its own text, once a second for the clock.
  if (width_ == r.right && height_ == r.bottom) return;
  RECT was = {left_, top_, left_ + width_, top_ + height_};
  SetWindowPos(Handle(), nullptr, left_, top_, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  bool shrank = r.right < width_ || r.bottom < height_;
  width_ = r.right;
  height_ = r.bottom;
  if (shrank) InvalidateRect(GetParent(Handle()), &was, TRUE);
}

HBRUSH Label::HandleColor(HDC dc) {
  if (color_ != CLR_INVALID) SetTextColor(dc, color_);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

Button::Button(Form* form, HWND parent, const ControlLayout& layout) : Control(form) {
  CreateHandle("BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, parent, layout);
}

void Button::Click() {
  if (OnClick) OnClick();
}

void Button::HandleCommand(WORD code) {
  if (code == BN_CLICKED) Click();
}

GroupBox::GroupBox(Form* form, HWND parent, const ControlLayout& layout) : Control(form) {
  CreateHandle("BUTTON", BS_GROUPBOX, 0, parent, layout);
}
