/*
 * Wraps the system's button, trackbar, edit, static, tab and list-view controls as Control objects
 * that keep their state in fields and raise OnClick, OnChange, OnStep or OnExit. HandleCommand,
 * HandleScroll and HandleNotify take each control's notifications and read the new state from the
 * control before raising the callback. A number box is an edit inside a NumberBoxFrame window,
 * which draws the themed edit border, beside a SpinButtons window whose presses step through
 * OnStep. A tab control keeps a TabPage per tab, shows only the controls of the active one, and
 * cuts the page area out of its own window region.
 */
#include "platform/win32/StdCtrls.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/TableText.h"
#include "platform/win32/Application.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Form.h"
#include "platform/win32/Handles.h"
#include "platform/win32/PopupMenu.h"
#include "platform/win32/SystemLibrary.h"

// ---- check box --------------------------------------------------------

CheckBox::CheckBox(Form* form, HWND parent, const ControlLayout& layout) : Control(form) {
  // BS_CHECKBOX is not the automatic style: the system leaves the check alone on a click, and
  // HandleCommand sets it through SetChecked, so checked_ and the shown check stay the same.
  CreateHandle("BUTTON", BS_CHECKBOX | WS_TABSTOP | WS_GROUP, 0, parent, layout);
}

void CheckBox::SetChecked(bool checked) {
  // Setting the state it already has sends nothing and raises no OnClick; a change made by the
  // program raises OnClick just as a click does.
  if (checked == checked_) return;
  checked_ = checked;
  SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (OnClick) OnClick();
}

void CheckBox::HandleCommand(WORD code) {
  if (code == BN_CLICKED) SetChecked(!checked_);
}

// ---- radio button -----------------------------------------------------

template <typename Fn>
void RadioButton::ForEachInGroup(Fn&& fn) {
  // The group is every radio button under the same parent: all siblings are walked, and windows
  // that are no Control or no radio button are skipped.
  for (HWND child = GetWindow(GetParent(Handle()), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    Control* control = Control::FromHandle(child);
    if (RadioButton* radio = control != nullptr ? control->AsRadioButton() : nullptr) fn(*radio);
  }
}

RadioButton::RadioButton(Form* form, HWND parent, const ControlLayout& layout) : Control(form) {
  // Only the first radio button under a parent gets WS_GROUP: the loop stops at the first radio
  // button already there. E.g. a parent holding a label and one radio button gives the next one no
  // WS_GROUP, so both form one group.
  bool first = true;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr && first;
       child = GetWindow(child, GW_HWNDNEXT)) {
    Control* control = Control::FromHandle(child);
    first = control == nullptr || control->AsRadioButton() == nullptr;
  }
  CreateHandle("BUTTON", BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0), 0, parent, layout);
}

// The system's radio button takes and loses its Tab stop with its check.
void RadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  // checked_ is set in CheckChanged, which also clears the rest of the group when this one is
  // checked.
  SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  CheckChanged(checked);
}

// The user's click, or an arrow key reaching the button: the system has
// checked it.
void RadioButton::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return;
  // BM_GETCHECK gives the state the system set; a click on a button already checked changes
  // nothing and raises no OnClick.
  bool checked = SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (checked != checked_) CheckChanged(checked);
}

// The others are cleared here too: the system clears them only on a click,
// and not those hidden.
void RadioButton::CheckChanged(bool checked) {
  checked_ = checked;
  if (checked) {
    ForEachInGroup([this](RadioButton& other) {
      // Only buttons marked checked are touched, so at most the one checked before gets a message.
      if (&other == this || !other.checked_) return;
      other.checked_ = false;
      SendMessageA(other.Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
    });
  }
  // Raised after the others are cleared, so the handler sees the whole group in its new state.
  if (OnClick) OnClick();
}

// ---- track bar --------------------------------------------------------

TrackBar::TrackBar(Form* form, HWND parent, const ControlLayout& layout, int min, int max,
                     int frequency, int lineSize, int pageSize)
    : Control(form), min_(min), max_(max), position_(min) {
  // position_ starts at min, and the thumb is put there at the end of the constructor.
  CreateHandle(TRACKBAR_CLASSA, TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM | WS_TABSTOP | WS_GROUP, 0,
               parent, layout);
  SendMessageA(Handle(), TBM_SETRANGEMIN, FALSE, min);
  SendMessageA(Handle(), TBM_SETRANGEMAX, FALSE, max);
  SendMessageA(Handle(), TBM_SETTICFREQ, frequency, 0);
  SendMessageA(Handle(), TBM_SETLINESIZE, 0, lineSize);
  SendMessageA(Handle(), TBM_SETPAGESIZE, 0, pageSize);
  SendMessageA(Handle(), TBM_SETPOS, TRUE, position_);
}

void TrackBar::SetPosition(int position) {
  // Clamped into the range first: with a range of 0 to 10, SetPosition(15) moves to 10, and when
  // the position is 10 already nothing is sent and OnChange does not run.
  position = std::min(std::max(position, min_), max_);
  if (position == position_) return;
  position_ = position;
  SendMessageA(Handle(), TBM_SETPOS, TRUE, position_);
  if (OnChange) OnChange();
}

void TrackBar::HandleScroll(WPARAM) {
  // The position is read from the control whatever the scroll code was; only a changed position
  // raises OnChange, so many scroll messages at one place count once.
  int position = static_cast<int>(SendMessageA(Handle(), TBM_GETPOS, 0, 0));
  if (position == position_) return;
  position_ = position;
  if (OnChange) OnChange();
}

namespace {
const char kSpinButtonsClass[] = "TSpinButton";
const char kSpinFrameClass[] = "TSpinEdit";
// Width of the spin buttons' column before PartPlace scales it for the form's DPI.
constexpr int kSpinButtonsWidth = 15;
}  // namespace

// ---- number box -------------------------------------------------------

namespace {
// The visual styles' functions, from uxtheme.dll where there is one (Windows
// XP on); without it the classic border is drawn.
struct ThemeFunctions {
  using Open = HANDLE(WINAPI*)(HWND, LPCWSTR);
  using Close = HRESULT(WINAPI*)(HANDLE);
  using Draw = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
  // Held for the life of the process, since Get keeps one static instance, so the function
  // pointers stay valid.
  UniqueLibrary library;
  Open open = nullptr;
  Close close = nullptr;
  Draw draw = nullptr;

  // Any function not found stays null; Usable then reports false and the themed path is skipped as
  // a whole.
  ThemeFunctions() : library(LoadSystemLibrary(L"uxtheme.dll")) {
    if (!library) return;
    open = reinterpret_cast<Open>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "OpenThemeData")));
    close = reinterpret_cast<Close>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "CloseThemeData")));
    draw = reinterpret_cast<Draw>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "DrawThemeBackground")));
  }
  bool Usable() const { return open != nullptr && close != nullptr && draw != nullptr; }
  static const ThemeFunctions& Get() {
    // Built once on first use; C++ makes the initialisation of a function-local static
    // thread-safe.
    static const ThemeFunctions functions;
    return functions;
  }
};

// The edit box part of the visual style and its states.
constexpr int kEditTextPart = 1;
constexpr int kEditNormal = 1;
constexpr int kEditDisabled = 4;
constexpr int kEditFocused = 5;
}  // namespace

NumberBoxFrame::NumberBoxFrame(Form& form, HWND parent, const RECT& place)
    : Window(form.App()), form_(form) {
  RegisterWindowClass(kSpinFrameClass, 0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // WS_EX_CLIENTEDGE gives the sunken classic border that the themed one paints over;
  // WS_EX_CONTROLPARENT lets the dialog keys reach the edit inside the frame.
  CreateHandle(WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, kSpinFrameClass, "", WS_CHILD | WS_VISIBLE,
               place.left, place.top, place.right - place.left, place.bottom - place.top, parent);
}

NumberBoxFrame::~NumberBoxFrame() { DestroyHandle(); }

bool NumberBoxFrame::PaintThemedBorder() {
  const ThemeFunctions& theme = ThemeFunctions::Get();
  // False whenever nothing was drawn, so the caller leaves the border to the default painting.
  if (!theme.Usable()) return false;
  // No theme data while the visual styles are off.
  HANDLE data = theme.open(Handle(), L"Edit");
  if (data == nullptr) return false;
  // The edit is the frame's first child because NumberBox creates it before the spin buttons.
  HWND edit = GetWindow(Handle(), GW_CHILD);  // the box, created first
  // Disabled comes before focused; otherwise the box is drawn in its normal state.
  int state = kEditNormal;
  if (edit != nullptr && !IsWindowEnabled(edit)) {
    state = kEditDisabled;
  } else if (edit != nullptr && GetFocus() == edit) {
    state = kEditFocused;
  }
  RECT window;
  GetWindowRect(Handle(), &window);
  RECT client;
  GetClientRect(Handle(), &client);
  MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  // client is moved before window: moving window first would make its left and top zero and leave
  // client where it was. E.g. window (100,50)-(200,74) and client on the screen (102,52)-(198,72)
  // become (0,0)-(100,24) and (2,2)-(98,22), the coordinates a whole-window DC uses.
  OffsetRect(&client, -window.left, -window.top);
  OffsetRect(&window, -window.left, -window.top);
  {
    // The DC is released at the end of this block, before the theme data is closed.
    WholeWindowDC dc(Handle());
    // The box and the buttons cover the client area: only the border is ours.
    ExcludeClipRect(dc.Get(), client.left, client.top, client.right, client.bottom);
    theme.draw(data, dc.Get(), kEditTextPart, state, &window, nullptr);
  }
  theme.close(data);
  return true;
}

// The classic edge looks the same whatever has the focus.
void NumberBoxFrame::PaintBorder() { PaintThemedBorder(); }

LRESULT NumberBoxFrame::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCPAINT ends here only when the themed border was drawn; otherwise the default draws the
  // classic edge.
  if (msg == WM_NCPAINT && PaintThemedBorder()) return 0;
  LRESULT result = 0;
  // The frame is the edit's parent, so the edit's notifications come here and go on to the form
  // for routing.
  if (form_.RouteChildMessage(msg, wParam, lParam, result)) return result;
  return DefaultProc(msg, wParam, lParam);
}

SpinButtons::SpinButtons(NumberBox& edit) : Window(edit.OwnerForm()->App()), edit_(edit) {}

SpinButtons::~SpinButtons() { DestroyHandle(); }

void SpinButtons::Create(HWND parent, int x, int y, int width, int height) {
  RegisterWindowClass(kSpinButtonsClass, 0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateHandle(0, kSpinButtonsClass, "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent);
}

// which: +1 the up button, -1 the down button.
RECT SpinButtons::ButtonRect(int which) const {
  RECT r;
  GetClientRect(Handle(), &r);
  // The client height is split in two: a height of 21 gives the up button rows 0 to 9 and the down
  // button rows 10 to 20.
  int half = r.bottom / 2;
  if (which > 0) {
    r.bottom = half;
  } else {
    r.top = half;
  }
  return r;
}

void SpinButtons::Paint() {
  PaintDC dc(Handle());
  RECT up = ButtonRect(1);
  RECT down = ButtonRect(-1);
  // A button shows pushed only while it is held and the pointer is on it.
  bool pushed = pressed_ != 0 && over_;
  DrawFrameControl(dc.Get(), &up, DFC_SCROLL,
                   DFCS_SCROLLUP | (pushed && pressed_ == 1 ? DFCS_PUSHED : 0));
  DrawFrameControl(dc.Get(), &down, DFC_SCROLL,
                   DFCS_SCROLLDOWN | (pushed && pressed_ == -1 ? DFCS_PUSHED : 0));
}

// After the first delay the step comes at the shorter interval; off the
// button, the held button waits without stepping.
void SpinButtons::Repeat() {
  // A tick arriving after Release has cleared pressed_ does nothing.
  if (pressed_ == 0) return;
  repeat_->SetInterval(NumberBox::kRepeatInterval);
  if (over_) edit_.Step(pressed_);
}

void SpinButtons::Release() {
  if (pressed_ == 0) return;
  // pressed_ is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; the early
  // return then ends that second call.
  pressed_ = 0;
  over_ = false;
  // Resetting the timer stops the repeat.
  repeat_.reset();
  if (GetCapture() == Handle()) ReleaseCapture();
  InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT SpinButtons::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      RECT up = ButtonRect(1);
      // Anything outside the upper half counts as the down button.
      pressed_ = PtInRect(&up, at) ? 1 : -1;
      over_ = true;
      // With the capture, moves and the release outside the window still come here; the focus goes
      // to the edit so typing and arrows carry on there.
      SetCapture(Handle());
      ::SetFocus(edit_.Handle());
      InvalidateRect(Handle(), nullptr, FALSE);
      // One step at once on the press; the timer below repeats it while the button is held.
      edit_.Step(pressed_);
      repeat_.emplace(App(), NumberBox::kRepeatDelay);
      repeat_->OnTimer = [this] { Repeat(); };
      return 0;
    }
    case WM_MOUSEMOVE:
      // Held, the button steps only while the pointer is on it, and takes up
      // stepping again when the pointer comes back, as the system's does.
      if (pressed_ != 0) {
        // Cast through short so that, with the capture, a pointer left of or above the window
        // gives negative coordinates.
        POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT held = ButtonRect(pressed_);
        bool over = PtInRect(&held, at) != FALSE;
        if (over != over_) {
          over_ = over;
          InvalidateRect(Handle(), nullptr, FALSE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    // The release, or the capture passing to another window, ends the hold.
    case WM_CAPTURECHANGED:
      Release();
      return 0;
  }
  return DefaultProc(msg, wParam, lParam);
}

NumberBox::NumberBox(Form* form, HWND parent, const ControlLayout& layout)
    : Control(form), frame_(*form, parent, PlaceAt(layout, form->Dpi())), buttons_(*this) {
  SetLayout(layout);
  // The edit takes the frame's client area left of the spin buttons' column, with the layout's
  // text.
  CreateHandle("EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, 0, frame_.Handle(), PartPlace(false),
               layout.Text);
  // Pages show, hide and find this control by its frame, which carries the edit and the buttons
  // with it.
  SetFrame(frame_.Handle());
  SetMargins();
  // The buttons come after the edit, so the edit stays the frame's first child, which
  // PaintThemedBorder takes for the box.
  RECT buttons = PartPlace(true);
  buttons_.Create(frame_.Handle(), buttons.left, buttons.top, buttons.right - buttons.left,
                  buttons.bottom - buttons.top);
}

RECT NumberBox::PartPlace(bool buttons) const {
  RECT r;
  GetClientRect(frame_.Handle(), &r);
  // edge is where the buttons begin: with a client width of 80 and a scaled width of 15, the edit
  // spans 0 to 65 and the buttons 65 to 80.
  int edge = r.right - Scale(kSpinButtonsWidth, form_->Dpi());
  (buttons ? r.left : r.right) = edge;
  return r;
}

// The text stands where it stands in a bordered edit box of this width;
// one this narrow would get no margin from the font.
void NumberBox::SetMargins() {
  int margin = Scale(1, form_->Dpi());
  SendMessageA(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, 0));
}

void NumberBox::ApplyDpi() {
  Control::ApplyDpi();
  RECT box = PartPlace(false);
  RECT buttons = PartPlace(true);
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // The parts are placed from the frame's client area as it stands after the base call.
  SetWindowPos(Handle(), nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
               flags);
  SetWindowPos(buttons_.Handle(), nullptr, buttons.left, buttons.top,
               buttons.right - buttons.left, buttons.bottom - buttons.top, flags);
  SetMargins();
}

// The edit goes first, while the frame that holds it is still there.
NumberBox::~NumberBox() { DestroyHandle(); }

void NumberBox::HandleCommand(WORD code) {
  if (code == EN_CHANGE && OnChange) OnChange();
}

void NumberBox::Step(int delta) {
  // The box only passes the step on; its text changes only if OnStep changes it.
  if (OnStep) OnStep(delta);
}

LRESULT NumberBox::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE: {
      // DLGC_WANTARROWS keeps the dialog keys from moving the focus on Up and Down, which step the
      // value instead.
      LRESULT code = DefaultProc(msg, wParam, lParam) | DLGC_WANTARROWS;
      auto* m = reinterpret_cast<MSG*>(lParam);
      // Enter is wanted too when it is the key asked about, so it reaches the edit rather than the
      // dialog's key handling.
      if (m != nullptr && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) {
        Step(wParam == VK_UP ? 1 : -1);
        return 0;
      }
      break;
    case WM_CHAR:
      // Each typed character, Backspace included, is offered to AcceptChar when it is set; one it
      // refuses beeps and never reaches the edit.
      if (AcceptChar && !AcceptChar(static_cast<char>(wParam))) {
        MessageBeep(0);
        return 0;
      }
      break;
    case WM_SETFOCUS: {
      // Default handling first, so the focus is already on the edit when the border is drawn in
      // its focused state.
      LRESULT result = DefaultProc(msg, wParam, lParam);
      frame_.PaintBorder();
      return result;
    }
    case WM_KILLFOCUS: {
      // Leaving for another control of the same window commits the value;
      // the window merely losing the activation does not.
      HWND to = reinterpret_cast<HWND>(wParam);
      LRESULT result = DefaultProc(msg, wParam, lParam);
      frame_.PaintBorder();
      // A null target means the focus left for no window of the program, so OnExit does not run.
      if (to != nullptr && GetAncestor(to, GA_ROOT) == GetAncestor(Handle(), GA_ROOT) && OnExit) {
        OnExit();
      }
      return result;
    }
  }
  return DefaultProc(msg, wParam, lParam);
}

// ---- etched line ------------------------------------------------------

EtchedLine::EtchedLine(Form* form, HWND parent, const ControlLayout& layout, EtchedShape shape)
    : Control(form) {
  // Any shape other than Frame draws a vertical etched line.
  CreateHandle("STATIC", shape == EtchedShape::Frame ? SS_ETCHEDFRAME : SS_ETCHEDVERT, 0, parent,
               layout);
  // An etched line sizes itself when created; the layout's size holds.
  SetBounds(Place());
}

// ---- tab control ------------------------------------------------------

namespace {
// As the keyboard moves the focus: an edit box gets its text selected, and
// the window shows its focus marks from then on.
void FocusByKeyboard(HWND control) {
  // DLGC_HASSETSEL marks an edit box: its whole text is selected, as a Tab into it selects it.
  if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageA(control, EM_SETSEL, 0, -1);
  }
  ::SetFocus(control);
  // Sent to the top-level window, which clears the hidden-focus flag for itself and its children.
  SendMessageA(GetAncestor(control, GA_ROOT), WM_CHANGEUISTATE,
               MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}
}  // namespace

ControlLayout TabPage::Place(const ControlLayout& layout) const {
  ControlLayout placed = layout;
  // A copy with this page as its From; the caller's layout stays as it was.
  placed.From = this;
  return placed;
}

POINT TabPage::Origin() const {
  // PageArea gives the parent's client coordinates, so the origin is in those too.
  RECT area = pages_.PageArea();
  return {area.left, area.top};
}

void TabPage::Add(std::initializer_list<Control*> controls) {
  controls_.insert(controls_.end(), controls.begin(), controls.end());
  // ActivePageIndex is -1 before any tab is selected, so controls added then stay hidden; so do
  // those of a page not shown.
  Show(pages_.ActivePageIndex() >= 0 && pages_.Sheet(pages_.ActivePageIndex()) == this);
}

bool TabPage::Holds(HWND window) const {
  if (window == nullptr) return false;
  for (const Control* control : controls_) {
    // A window counts as the control's when it is its handle, its frame or any descendant of the
    // frame, such as a number box's spin buttons.
    if (window == control->Handle() || window == control->Frame() ||
        IsChild(control->Frame(), window)) {
      return true;
    }
  }
  return false;
}

void TabPage::Show(bool shown) const {
  // SW_SHOWNA shows without activating.
  int how = shown ? SW_SHOWNA : SW_HIDE;
  for (const Control* control : controls_) ShowWindow(control->Frame(), how);
}

namespace {
constexpr DWORD kPageControlStyle = TCS_MULTILINE | TCS_FIXEDWIDTH | WS_TABSTOP | WS_GROUP;
}  // namespace

TabControl::TabControl(Form* form, HWND parent, const ControlLayout& layout, int tabWidth)
    : Control(form), tabWidth_(tabWidth) {
  CreateHandle(WC_TABCONTROLA, kPageControlStyle, 0, parent, layout);
  SizeTabs();
}

void TabControl::SizeTabs() {
  // The system's height for a tab in the font, from a tab control of the
  // same kind that has no tabs of its own yet: once set, this one keeps the
  // height it is given.
  UniqueWindow probe(CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | kPageControlStyle, 0, 0,
                                     100, 100, GetParent(Handle()), nullptr,
                                     form_->App().Instance(), nullptr));
  // The probe gets the form's font, since the tab height follows the font.
  SendMessageA(probe.get(), WM_SETFONT, reinterpret_cast<WPARAM>(form_->Font()), FALSE);
  TCITEMA tab = {};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<char*>("X");
  // One tab gives the probe an item rectangle to measure.
  SendMessageA(probe.get(), TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&tab));
  RECT item = {};
  SendMessageA(probe.get(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  // Width from tabWidth_ scaled to the form's DPI, height from the probe: a probe tab from 2 to 22
  // gives 20. The probe is destroyed when it leaves scope.
  SendMessageA(Handle(), TCM_SETITEMSIZE, 0,
               MAKELPARAM(Scale(tabWidth_, form_->Dpi()), item.bottom - item.top));
}

void TabControl::ApplyDpi() {
  Control::ApplyDpi();
  SizeTabs();
  // New tab sizes move the page area, so the window region is cut again.
  LeavePageArea();
}

TabPage* TabControl::AddSheet(const std::string& caption) {
  TCITEMA tab = {};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<char*>(caption.c_str());
  // Inserted at index sheets_.size(), after every tab already there, so tab index and sheet index
  // stay the same.
  SendMessageA(Handle(), TCM_INSERTITEMA, sheets_.size(), reinterpret_cast<LPARAM>(&tab));
  sheets_.push_back(std::make_unique<TabPage>(*this));
  // A new tab may have wrapped the row and moved the page area.
  LeavePageArea();
  return sheets_.back().get();
}

void TabControl::LeavePageArea() {
  RECT window;
  GetWindowRect(Handle(), &window);
  RECT page = PageArea();
  // PageArea is in the parent's coordinates; mapped to the screen and shifted by the window's
  // corner it becomes window-relative, as SetWindowRgn takes. E.g. a window at screen (10,10) and
  // a page area at screen (14,40) give (4,30).
  MapWindowPoints(GetParent(Handle()), nullptr, reinterpret_cast<POINT*>(&page), 2);
  OffsetRect(&page, -window.left, -window.top);
  UniqueRegion shape(CreateRectRgn(0, 0, window.right - window.left, window.bottom - window.top));
  UniqueRegion hole(CreateRectRgnIndirect(&page));
  // The region is the whole window minus the page area, so the control paints and takes clicks
  // only on its tabs and border.
  CombineRgn(shape.get(), shape.get(), hole.get(), RGN_DIFF);
  // The window owns the region from then on.
  if (SetWindowRgn(Handle(), shape.get(), TRUE)) shape.release();
}

RECT TabControl::PageArea() const {
  RECT area;
  GetClientRect(Handle(), &area);
  // With FALSE, TCM_ADJUSTRECT shrinks the client rectangle to the display area under the tabs.
  SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  MapWindowPoints(Handle(), GetParent(Handle()), reinterpret_cast<POINT*>(&area), 2);
  return area;
}

int TabControl::ActivePageIndex() const {
  return static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0));
}

void TabControl::SetActivePageIndex(int index) {
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the pages are switched here.
  SendMessageA(Handle(), TCM_SETCURSEL, index, 0);
  ShowActive();
}

// The page shown comes first; a focus on a page that goes moves to the first
// stop of the new one (the strip when it has none), so it is never left on
// a hidden control.
void TabControl::ShowActive() {
  // No selection (-1) becomes the largest size_t and fails the check below.
  size_t active = static_cast<size_t>(ActivePageIndex());
  if (active >= sheets_.size()) return;
  const TabPage& shown = *sheets_[active];
  // Shown before the focus moves, since GetNextDlgTabItem in FirstStop passes over hidden stops.
  shown.Show(true);
  HWND focus = GetFocus();
  for (size_t i = 0; i < sheets_.size(); ++i) {
    if (i != active && sheets_[i]->Holds(focus)) FocusByKeyboard(FirstStop(shown));
  }
  for (size_t i = 0; i < sheets_.size(); ++i) {
    if (i != active) sheets_[i]->Show(false);
  }
}

// The dialog keys' first stop after the strip that lies on the page.
HWND TabControl::FirstStop(const TabPage& sheet) const {
  HWND window = GetParent(Handle());
  // Walks the tab order forward from the strip, stopping when it reaches the strip again or comes
  // back to the first stop, so a loop of stops ends.
  HWND first = GetNextDlgTabItem(window, Handle(), FALSE);
  for (HWND stop = first; stop != nullptr && stop != Handle();) {
    if (sheet.Holds(stop)) return stop;
    stop = GetNextDlgTabItem(window, stop, FALSE);
    if (stop == first) break;
  }
  // No stop on the page: the strip itself takes the focus.
  return Handle();
}

bool TabControl::HandleDialogKey(WPARAM key) {
  // Only Ctrl without Alt switches pages, and only with two pages or more; GetKeyState is negative
  // while a key is down.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0 || sheets_.size() < 2) return false;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  int step;
  if (key == VK_TAB) {
    step = shift ? -1 : 1;
  } else if (key == VK_NEXT && !shift) {
    step = 1;
  } else if (key == VK_PRIOR && !shift) {
    step = -1;
  } else {
    return false;
  }
  int count = static_cast<int>(sheets_.size());
  // Adding count before the modulo wraps backwards: with 3 pages at index 0 and step -1, (0 - 1 +
  // 3) % 3 gives 2, the last page.
  SetActivePageIndex((ActivePageIndex() + step + count) % count);
  return true;
}

bool TabControl::HandleNotify(NMHDR* header, LRESULT& result) {
  if (header->code == TCN_SELCHANGE) {
    // A click on a tab has already changed the selection; the pages follow it here.
    ShowActive();
    result = 0;
    return true;
  }
  return false;
}

// ---- list view --------------------------------------------------------

ListView::ListView(Form* form, HWND parent, const ControlLayout& layout,
                     const ListColumn* columns, size_t columnCount)
    : Control(form), columns_(columns), columnCount_(columnCount) {
  CreateHandle(WC_LISTVIEWA,
               LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_TABSTOP | WS_GROUP,
               WS_EX_CLIENTEDGE, parent, layout);
  SendMessageA(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE |
                   LVS_EX_UNDERLINEHOT);
  // columns is kept as a pointer, and SizeColumns reads its widths again, so the array must
  // outlive the list.
  for (size_t i = 0; i < columnCount; ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(columns[i].Caption);
    column.cx = Scale(columns[i].Width, form->Dpi());
    column.iSubItem = static_cast<int>(i);
    SendMessageA(Handle(), LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

void ListView::SizeColumns() {
  for (size_t i = 0; i < columnCount_; ++i) {
    SendMessageA(Handle(), LVM_SETCOLUMNWIDTH, i,
                 MAKELPARAM(Scale(columns_[i].Width, form_->Dpi()), 0));
  }
}

void ListView::ApplyDpi() {
  Control::ApplyDpi();
  SizeColumns();
}

void ListView::BeginRows() {
  // Drawing stays off from BeginRows until EndRows, so the rows are filled without a redraw each;
  // the two calls go in pairs.
  SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
  SendMessageA(Handle(), LVM_DELETEALLITEMS, 0, 0);
}

void ListView::AddRow(const std::string& caption, const std::string* subItems,
                      size_t subItemCount) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  // Appended at the end, the row index being the current count.
  item.iItem = RowCount();
  item.pszText = const_cast<char*>(caption.c_str());
  int index =
      static_cast<int>(SendMessageA(Handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  for (size_t c = 0; c < subItemCount; ++c) {
    LVITEMA sub = {};
    sub.iSubItem = static_cast<int>(c + 1);
    sub.pszText = const_cast<char*>(subItems[c].c_str());
    // Set on the index the list gave the new row, sub-item c + 1, column 0 being the caption.
    SendMessageA(Handle(), LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&sub));
  }
}

void ListView::EndRows() {
  SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Handle(), nullptr, TRUE);
}

int ListView::RowCount() const {
  return static_cast<int>(SendMessageA(Handle(), LVM_GETITEMCOUNT, 0, 0));
}

std::string ListView::Cell(int row, int column) const {
  // Zeroed, so a failed read gives an empty text.
  char buffer[260] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = sizeof(buffer);
  SendMessageA(Handle(), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return buffer;
}

int ListView::SelectedCount() const {
  return static_cast<int>(SendMessageA(Handle(), LVM_GETSELECTEDCOUNT, 0, 0));
}

void ListView::SelectAll() {
  LVITEMA state = {};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  // Item index -1 puts the state on every row.
  SendMessageA(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
               reinterpret_cast<LPARAM>(&state));
}

int ListView::ColumnCount() const {
  // The header has one item per column, so its item count is the column count.
  HWND header = reinterpret_cast<HWND>(SendMessageA(Handle(), LVM_GETHEADER, 0, 0));
  return header != nullptr ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

std::string ListView::SelectedRowsText() const {
  const int columns = ColumnCount();
  // One row of cells, used first for the column captions as the heading line, then for each
  // selected row.
  std::vector<std::string> cells(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    char caption[260] = {};
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    column.pszText = caption;
    column.cchTextMax = sizeof(caption);
    SendMessageA(Handle(), LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    cells[static_cast<size_t>(c)] = caption;
  }
  std::string text;
  AppendTableLine(text, cells.data(), cells.size());
  // LVM_GETNEXTITEM from -1 finds the first selected row, then each one after the row given, until
  // it returns -1.
  for (int row = -1; (row = static_cast<int>(SendMessageA(Handle(), LVM_GETNEXTITEM, row,
                                                          LVNI_SELECTED))) != -1;) {
    for (int c = 0; c < columns; ++c) cells[static_cast<size_t>(c)] = Cell(row, c);
    AppendTableLine(text, cells.data(), cells.size());
  }
  return text;
}

void ListView::CopySelection() {
  // With no selection nothing is copied, and the clipboard keeps what it had.
  if (SelectedCount() == 0) return;
  SetClipboardText(Handle(), SelectedRowsText());
}

// At the pointer for a right click; from the keyboard (-1, -1), below the
// focused row, or at the list's corner when no row has the focus.
void ListView::OpenPopupMenu(LPARAM at) {
  POINT p = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  // A context menu from the keyboard arrives with lParam -1.
  if (at == -1) {
    RECT r = {};
    int focused = static_cast<int>(SendMessageA(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                LVNI_FOCUSED));
    // LVM_GETITEMRECT takes the kind of rectangle wanted in left.
    r.left = LVIR_BOUNDS;
    if (focused < 0 ||
        !SendMessageA(Handle(), LVM_GETITEMRECT, focused, reinterpret_cast<LPARAM>(&r))) {
      SetRect(&r, 0, 0, 0, 0);
    }
    // 8 pixels in from the row's left, at its bottom: a row from 0 to 17 at left 0 gives (8, 17)
    // in the list, then mapped to the screen; with no row, (8, 0).
    p = {r.left + 8, r.bottom};
    ClientToScreen(Handle(), &p);
  }
  // The top-level window owns the menu, as Popup requires.
  ContextMenu->Popup(p.x, p.y, GetAncestor(Handle(), GA_ROOT));
}

LRESULT ListView::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Ctrl counts only without Alt, so AltGr, which reports both, still types characters.
  bool ctrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
  switch (msg) {
    case WM_KEYDOWN:
      if (ctrl && (wParam == 'A' || wParam == 'C')) {
        if (wParam == 'A') {
          SelectAll();
        } else {
          CopySelection();
        }
        return 0;
      }
      break;
    case WM_CHAR:
      // Their characters (Ctrl+A, Ctrl+C) are no search for a row.
      if (ctrl && (wParam == 1 || wParam == 3)) return 0;
      break;
    case WM_CONTEXTMENU:
      if (ContextMenu == nullptr) break;
      OpenPopupMenu(lParam);
      return 0;
  }
  return DefaultProc(msg, wParam, lParam);
}

bool ListView::HandleNotify(NMHDR* header, LRESULT& result) {
  // One-click activation triggers nothing; header clicks do nothing.
  if (header->code == LVN_ITEMACTIVATE || header->code == LVN_COLUMNCLICK) {
    // The result and the true return mark the notification as handled.
    result = 0;
    return true;
  }
  return false;
}
