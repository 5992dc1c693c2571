#include "platform/win32/Controls.h"

#include <vector>

#include "platform/win32/Application.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Form.h"

namespace {
const char kControlProperty[] = "Hourvane.Control";
}

RECT PlaceAt(const ControlLayout& layout, int dpi) {
  POINT origin = layout.From != nullptr ? layout.From->Origin() : POINT{0, 0};
  int left = origin.x + Scale(layout.Left, dpi);
  int top = origin.y + Scale(layout.Top, dpi);
  return {left, top, left + Scale(layout.Width, dpi), top + Scale(layout.Height, dpi)};
}

TControl::TControl(TForm* form) : form_(form) {}

void SetTabOrder(std::initializer_list<const TControl*> controls) {
  HWND after = HWND_TOP;
  for (const TControl* c : controls) {
    SetWindowPos(c->Frame(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = c->Frame();
  }
}

TControl::~TControl() {
  if (form_ != nullptr) form_->RemoveControl(this);
  DestroyHandle();
}

void TControl::DestroyHandle() {
  if (!window_) return;
  RemovePropA(window_.get(), kControlProperty);
  window_.reset();
}

void TControl::CreateHandle(const char* className, DWORD style, DWORD exStyle, HWND parent,
                            const ControlLayout& layout) {
  layout_ = layout;
  CreateHandle(className, style, exStyle, parent, Place(), layout.Text);
}

RECT TControl::Place() const { return PlaceAt(layout_, form_->Dpi()); }

void TControl::CreateHandle(const char* className, DWORD style, DWORD exStyle, HWND parent,
                            const RECT& place, const char* text) {
  window_.reset(CreateWindowExA(exStyle, className, text != nullptr ? text : "",
                                style | WS_CHILD | WS_VISIBLE, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent,
                                nullptr, form_->App().Instance(), nullptr));
  SetPropA(Handle(), kControlProperty, reinterpret_cast<HANDLE>(this));
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(form_->Font()), FALSE);
  form_->AddControl(this);
}

TControl* TControl::FromHandle(HWND hwnd) {
  return reinterpret_cast<TControl*>(GetPropA(hwnd, kControlProperty));
}

std::string TControl::Text() const {
  int length = GetWindowTextLengthA(Handle());
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  int got = GetWindowTextA(Handle(), buffer.data(), length + 1);
  return std::string(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

void TControl::SetText(const std::string& text) { SetWindowTextA(Handle(), text.c_str()); }

RECT TControl::BoundsRect() const {
  RECT r;
  GetWindowRect(Frame(), &r);
  MapWindowPoints(nullptr, GetParent(Frame()), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  SetWindowPos(Frame(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetBounds(const RECT& place) {
  SetBounds(place.left, place.top, place.right - place.left, place.bottom - place.top);
}

void TControl::ApplyDpi() {
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(form_->Font()), FALSE);
  SetBounds(Place());
}

void TControl::SetFocus() { ::SetFocus(Handle()); }

bool TControl::Focused() const { return GetFocus() == Handle(); }

bool TControl::Visible() const { return IsWindowVisible(Handle()) != FALSE; }

TLabel::TLabel(TForm* form, HWND parent, const ControlLayout& layout)
    : TControl(form),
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

void TLabel::ApplyDpi() {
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

void TLabel::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  // Sized first: the system draws the new text at once, in the size the
  // label has then, and a text wider than that wraps out of sight.
  if (autoSize_) AutoSize();
  SetText(caption_);
}

SIZE TLabel::TextSize() {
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

void TLabel::AutoSize() {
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

HBRUSH TLabel::HandleColor(HDC dc) {
  if (color_ != CLR_INVALID) SetTextColor(dc, color_);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

TButton::TButton(TForm* form, HWND parent, const ControlLayout& layout) : TControl(form) {
  CreateHandle("BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, parent, layout);
}

void TButton::Click() {
  if (OnClick) OnClick();
}

void TButton::HandleCommand(WORD code) {
  if (code == BN_CLICKED) Click();
}

TGroupBox::TGroupBox(TForm* form, HWND parent, const ControlLayout& layout) : TControl(form) {
  CreateHandle("BUTTON", BS_GROUPBOX, 0, parent, layout);
}
