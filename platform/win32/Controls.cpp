#include "platform/win32/Controls.h"

#include <vector>

#include "platform/win32/Application.h"
#include "platform/win32/Form.h"

namespace {
const char kOldProcProp[] = "HvOldProc";

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto old = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kOldProcProp));
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT: {
      // Children of a container report to it; the form owns their handlers.
      HWND root = GetAncestor(hwnd, GA_ROOT);
      auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(root, GWLP_USERDATA));
      LRESULT result = 0;
      if (form != nullptr && form->RouteChildMessage(msg, wParam, lParam, result)) return result;
      break;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
      RemovePropA(hwnd, kOldProcProp);
      break;
  }
  return CallWindowProcA(old, hwnd, msg, wParam, lParam);
}
}  // namespace

void ForwardChildNotifications(HWND container) {
  if (GetPropA(container, kOldProcProp) != nullptr) return;
  LONG_PTR old = SetWindowLongPtrA(container, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ContainerProc));
  SetPropA(container, kOldProcProp, reinterpret_cast<HANDLE>(old));
}

TControl::TControl(TForm* form) : form_(form) {}

void SetTabOrder(std::initializer_list<const TControl*> controls) {
  HWND after = HWND_TOP;
  for (const TControl* c : controls) {
    SetWindowPos(c->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = c->Handle();
  }
}

TControl::~TControl() {
  if (form_ != nullptr) form_->RemoveControl(this);
  if (handle_ != nullptr) {
    SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
}

void TControl::CreateHandle(const char* className, DWORD style, DWORD exStyle, HWND parent,
                            const ControlLayout& layout) {
  handle_ = CreateWindowExA(exStyle, className, layout.Text != nullptr ? layout.Text : "",
                            style | WS_CHILD | WS_VISIBLE, layout.Left, layout.Top, layout.Width,
                            layout.Height, parent, nullptr, Application->Instance(), nullptr);
  SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(form_->Font()), FALSE);
  form_->AddControl(this);
}

TControl* TControl::FromHandle(HWND hwnd) {
  return reinterpret_cast<TControl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

std::string TControl::Text() const {
  int length = GetWindowTextLengthA(handle_);
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  int got = GetWindowTextA(handle_, buffer.data(), length + 1);
  return std::string(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

void TControl::SetText(const std::string& text) { SetWindowTextA(handle_, text.c_str()); }

RECT TControl::BoundsRect() const {
  RECT r;
  GetWindowRect(handle_, &r);
  MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetFocus() { ::SetFocus(handle_); }

bool TControl::Focused() const { return GetFocus() == handle_; }

bool TControl::Visible() const { return IsWindowVisible(handle_) != FALSE; }

TLabel::TLabel(TForm* form, HWND parent, const ControlLayout& layout)
    : TControl(form),
      color_(layout.Color),
      left_(layout.Left),
      top_(layout.Top),
      autoSize_(layout.Width == 0) {
  CreateHandle("STATIC", SS_LEFT | SS_NOPREFIX, 0, parent, layout);
  if (autoSize_) AutoSize();
}

void TLabel::SetCaption(const std::string& text) {
  if (text == Text()) return;
  SetText(text);
  if (autoSize_) AutoSize();
}

void TLabel::AutoSize() {
  std::string text = Text();
  HDC dc = GetDC(handle_);
  HGDIOBJ old = SelectObject(dc, form_->Font());
  RECT r = {0, 0, 0, 0};
  DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &r,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  SelectObject(dc, old);
  ReleaseDC(handle_, dc);
  if (text.empty()) r.right = 0;
  // The left edge stays; the label grows or shrinks to the right. A label
  // of the same size repaints only its own text, once a second for the clock.
  RECT was = BoundsRect();
  if (was.right - was.left == r.right && was.bottom - was.top == r.bottom) return;
  SetWindowPos(handle_, nullptr, left_, top_, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  if (r.right < was.right - was.left || r.bottom < was.bottom - was.top) {
    InvalidateRect(GetParent(handle_), &was, TRUE);
  }
}

HBRUSH TLabel::HandleColor(HDC dc) {
  if (color_ != CLR_INVALID) SetTextColor(dc, color_);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

TButton::TButton(TForm* form, HWND parent, const ControlLayout& layout) : TControl(form) {
  CreateHandle("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, parent, layout);
}

void TButton::Click() {
  if (OnClick) OnClick();
}

void TButton::HandleCommand(WORD code) {
  if (code == BN_CLICKED) Click();
}

TGroupBox::TGroupBox(TForm* form, HWND parent, const ControlLayout& layout) : TControl(form) {
  CreateHandle("BUTTON", BS_GROUPBOX, 0, parent, layout);
  ForwardChildNotifications(handle_);
}
