#include "platform/win32/Form.h"

#include <algorithm>
#include <utility>

#include "platform/win32/Application.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/LayoutFont.h"
#include "platform/win32/ProgramIcons.h"

namespace {
const char kFormClass[] = "HourvaneForm";

DWORD StyleFor(BorderStyle border) {
  switch (border) {
    case BorderStyle::ToolWindow:
      return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
    case BorderStyle::Single:
    default:
      // No maximize box: the system shows it disabled beside the minimize box.
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;
  }
}

DWORD ExStyleFor(BorderStyle border) {
  return border == BorderStyle::ToolWindow ? WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT
                                            : WS_EX_CONTROLPARENT;
}
}  // namespace

void RegisterFormClass(HICON icon) {
  RegisterWindowClass(kFormClass, CS_DBLCLKS, icon, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

Form::Form(Application& app, const FormLayout& layout, BorderStyle border)
    : Window(app),
      layout_(layout),
      style_(StyleFor(border)),
      exStyle_(ExStyleFor(border)),
      dpi_(SystemDpi()),
      clientHeight_(layout.ClientHeight),
      font_(CreateLayoutFont(layout.FontName, layout.FontHeight, dpi_)) {
  SIZE size = WindowSizeAt(dpi_);
  App().RegisterForm(this);
  CreateHandle(exStyle_, kFormClass, layout.Caption, style_, CW_USEDEFAULT, CW_USEDEFAULT, size.cx,
               size.cy, App().Handle());
  // Made on a monitor whose DPI is not the system's: laid out at that one.
  int dpi = WindowDpi(Handle());
  if (dpi != dpi_) ChangeDpi(dpi, nullptr);
}

SIZE Form::WindowSizeAt(int dpi) const {
  RECT r = {0, 0, Scale(layout_.ClientWidth, dpi), Scale(clientHeight_, dpi)};
  AdjustWindowRectForDpi(r, style_, exStyle_, dpi);
  return {r.right - r.left, r.bottom - r.top};
}

void Form::ChangeDpi(int dpi, const RECT* place) {
  dpi_ = dpi;
  // The old font goes once the controls and the measuring context have
  // let go of it.
  UniqueFont previous = std::move(font_);
  font_ = CreateLayoutFont(layout_.FontName, layout_.FontHeight, dpi_);
  measuring_.With(font_.get());
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (place != nullptr) {
    SetWindowPos(Handle(), nullptr, place->left, place->top, place->right - place->left,
                 place->bottom - place->top, flags);
  } else {
    SIZE size = WindowSizeAt(dpi_);
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, flags | SWP_NOMOVE);
  }
  for (Control* control : controls_) control->ApplyDpi();
  App().Icons().SetWindowIcons(Handle(), dpi_);
  RedrawWindow(Handle(), nullptr, nullptr,
               RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

Form::~Form() {
  App().UnregisterForm(this);
  DestroyHandle();
}

std::string Form::Caption() const { return WindowText(Handle()); }

void Form::Show() {
  BeforeShow();
  if (!placed_) CenterOnScreen();
  ShowWindow(Handle(), SW_SHOW);
  ApplyStayOnTop();
  BringToFront();
}

void Form::ApplyStayOnTop() {
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  bool topMost = stayOnTop_ && !topMostSuspended_;
  if (!topMost) {
    // A window is kept above its owner. The application window, which owns
    // every form and is never seen, goes to the bottom first, or a form whose
    // owner tops the normal windows would stay among the topmost ones.
    HWND owner = GetWindow(Handle(), GW_OWNER);
    if (owner != nullptr) SetWindowPos(owner, HWND_BOTTOM, 0, 0, 0, 0, flags);
  }
  SetWindowPos(Handle(), topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  if (topMostSuspended_) {
    // Made a normal window, it would still stand above the other program
    // that has just become active: it goes below that program's window.
    HWND other = GetForegroundWindow();
    DWORD process = 0;
    if (other != nullptr) GetWindowThreadProcessId(other, &process);
    if (process != 0 && process != GetCurrentProcessId() &&
        (GetWindowLongPtrA(other, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0) {
      SetWindowPos(Handle(), other, 0, 0, 0, 0, flags);
    }
  }
}

void Form::SetTopMostSuspended(bool suspended) {
  if (suspended == topMostSuspended_) return;
  topMostSuspended_ = suspended;
  if (stayOnTop_ && Visible()) ApplyStayOnTop();
}

void Form::Hide() {
  // The active window going would leave the activation to the system, which
  // picks the owner (the application window, never seen) or another
  // program's window: the main window takes it first, when it is showing.
  Form* main = App().MainForm();
  if (main != nullptr && main != this && main->Visible() && GetActiveWindow() == Handle()) {
    SetForegroundWindow(main->Handle());
  }
  ShowWindow(Handle(), SW_HIDE);
}

bool Form::Visible() const { return IsWindowVisible(Handle()) != FALSE; }

void Form::Close() { SendMessageA(Handle(), WM_CLOSE, 0, 0); }

void Form::BringToFront() {
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(Handle());
}

int Form::Width() const {
  RECT r;
  GetWindowRect(Handle(), &r);
  return r.right - r.left;
}

int Form::Height() const {
  RECT r;
  GetWindowRect(Handle(), &r);
  return r.bottom - r.top;
}

// The frame's height is taken from the window as it is, not worked out: the
// system draws the frame at the DPI it gives the window, which before
// Windows 10 1703 may not be the window's own.
void Form::SetClientHeight(int height) {
  clientHeight_ = height;
  RECT window;
  GetWindowRect(Handle(), &window);
  RECT client = ClientRect();
  int whole = window.bottom - window.top;
  int wanted = whole - client.bottom + Scale(height, dpi_);
  if (wanted == whole) return;
  SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left, wanted,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Form::ClientRect() const {
  RECT r;
  GetClientRect(Handle(), &r);
  return r;
}

void Form::CenterOnScreen() {
  int x = (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2;
  SetWindowPos(Handle(), nullptr, std::max(x, 0), std::max(y, 0), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  placed_ = true;
}

void Form::ApplyLayered() {
  LONG_PTR ex = GetWindowLongPtrA(Handle(), GWL_EXSTYLE);
  if (alphaBlend_) {
    if ((ex & WS_EX_LAYERED) == 0) SetWindowLongPtrA(Handle(), GWL_EXSTYLE, ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(Handle(), 0, static_cast<BYTE>(alphaValue_), LWA_ALPHA);
  } else if ((ex & WS_EX_LAYERED) != 0) {
    SetWindowLongPtrA(Handle(), GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void Form::SetAlphaBlend(bool on) {
  if (on == alphaBlend_) return;
  alphaBlend_ = on;
  ApplyLayered();
}

void Form::SetAlphaBlendValue(int level) {
  if (level == alphaValue_) return;
  alphaValue_ = level;
  if (alphaBlend_) ApplyLayered();
}

// A hidden window takes the change when it is next shown: the system does
// not change the z-order of a window that is not showing.
void Form::SetStayOnTop(bool on) {
  if (on == stayOnTop_) return;
  stayOnTop_ = on;
  if (Visible()) ApplyStayOnTop();
}

void Form::AddControl(Control* control) { controls_.push_back(control); }

void Form::RemoveControl(Control* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

bool Form::RouteChildMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  HWND child = nullptr;
  switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      child = reinterpret_cast<HWND>(lParam);
      break;
    case WM_NOTIFY:
      child = reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
      break;
    default:
      return false;
  }
  Control* control = child != nullptr ? Control::FromHandle(child) : nullptr;
  if (control == nullptr || control->OwnerForm() != this) return false;
  switch (msg) {
    case WM_COMMAND:
      control->HandleCommand(HIWORD(wParam));
      result = 0;
      return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
      control->HandleScroll(wParam);
      result = 0;
      return true;
    case WM_NOTIFY:
      return control->HandleNotify(reinterpret_cast<NMHDR*>(lParam), result);
    default: {
      HBRUSH brush = control->HandleColor(reinterpret_cast<HDC>(wParam));
      if (brush == nullptr) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
  }
}

bool Form::HandleDialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  HWND focus = GetFocus();
  if (focus != Handle() && !IsChild(Handle(), focus)) return false;
  for (Control* control : controls_) {
    if (control->HandleDialogKey(msg.wParam)) return true;
  }
  return HandleKey(msg.wParam);
}

void Form::KeepFocus() {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(Handle(), focus)) focus_ = focus;
}

bool Form::GiveFocusBack() {
  if (focus_ == nullptr || !IsWindow(focus_) || !IsChild(Handle(), focus_)) return false;
  // Not to a control hidden or disabled meanwhile (on a page no longer shown).
  for (HWND w = focus_; w != Handle(); w = GetParent(w)) {
    LONG_PTR style = GetWindowLongPtrA(w, GWL_STYLE);
    if ((style & WS_VISIBLE) == 0 || (style & WS_DISABLED) != 0) return false;
  }
  ::SetFocus(focus_);
  return true;
}

void Form::DoClose() {
  // An error from OnClose (the run could not be recorded) propagates and
  // leaves the window open. Closing the main window ends the program; any
  // other window is only hidden, to be shown again as it was.
  if (OnClose) OnClose();
  if (App().MainForm() == this) {
    App().Terminate();
  } else {
    Hide();
  }
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (RouteChildMessage(msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        KeepFocus();
        break;
      }
      App().FormActivated(this);
      // As a dialog does: the control that had the focus gets it back (the
      // system would give it to the window itself).
      if (HIWORD(wParam) == 0 && GiveFocusBack()) return 0;
      break;
    case WM_SHOWWINDOW:
      if (wParam == FALSE) KeepFocus();
      break;
    case WM_CLOSE:
      DoClose();
      return 0;
    case WM_GETDPISCALEDSIZE:
      // Asked before a move to another DPI: the size laid out at that one,
      // so that the rectangle the system then suggests is it exactly.
      *reinterpret_cast<SIZE*>(lParam) = WindowSizeAt(LOWORD(wParam));
      return TRUE;
    case WM_DPICHANGED:
      ChangeDpi(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        App().Minimize();
        return 0;
      }
      break;
  }
  return DefaultProc(msg, wParam, lParam);
}
