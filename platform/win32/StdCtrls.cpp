#include "platform/win32/StdCtrls.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/Application.h"
#include "platform/win32/Form.h"

// ---- check box --------------------------------------------------------

TCheckBox::TCheckBox(TForm* form, HWND parent, const ControlLayout& layout) : TControl(form) {
  CreateHandle("BUTTON", BS_CHECKBOX | WS_TABSTOP, 0, parent, layout);
}

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (OnClick) OnClick();
}

void TCheckBox::HandleCommand(WORD code) {
  if (code == BN_CLICKED) SetChecked(!checked_);
}

// ---- radio button -----------------------------------------------------

TRadioButton::TRadioButton(TForm* form, HWND parent, const ControlLayout& layout)
    : TControl(form) {
  CreateHandle("BUTTON", BS_RADIOBUTTON, 0, parent, layout);
}

TRadioButton::~TRadioButton() = default;

void TRadioButton::Update(bool checked) {
  checked_ = checked;
  SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
  style = checked ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  SetWindowLongPtrA(handle_, GWL_STYLE, style);
}

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  Update(checked);
  if (checked) {
    // Clear the other radio buttons of the same parent.
    HWND parent = GetParent(handle_);
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (child == handle_) continue;
      auto* other = dynamic_cast<TRadioButton*>(TControl::FromHandle(child));
      if (other != nullptr && other->checked_) other->Update(false);
    }
  }
  if (OnClick) OnClick();
}

void TRadioButton::HandleCommand(WORD code) {
  // The user can only check a radio button.
  if (code == BN_CLICKED) SetChecked(true);
}

// ---- track bar --------------------------------------------------------

TTrackBar::TTrackBar(TForm* form, HWND parent, const ControlLayout& layout, int min, int max,
                     int frequency, int lineSize, int pageSize)
    : TControl(form), min_(min), max_(max), position_(min) {
  CreateHandle(TRACKBAR_CLASSA, TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM | WS_TABSTOP, 0, parent,
               layout);
  SendMessageA(handle_, TBM_SETRANGEMIN, FALSE, min);
  SendMessageA(handle_, TBM_SETRANGEMAX, FALSE, max);
  SendMessageA(handle_, TBM_SETTICFREQ, frequency, 0);
  SendMessageA(handle_, TBM_SETLINESIZE, 0, lineSize);
  SendMessageA(handle_, TBM_SETPAGESIZE, 0, pageSize);
  SendMessageA(handle_, TBM_SETPOS, TRUE, position_);
}

void TTrackBar::SetPosition(int position) {
  position = std::min(std::max(position, min_), max_);
  if (position == position_) return;
  position_ = position;
  SendMessageA(handle_, TBM_SETPOS, TRUE, position_);
  if (OnChange) OnChange();
}

void TTrackBar::HandleScroll(WPARAM) {
  int position = static_cast<int>(SendMessageA(handle_, TBM_GETPOS, 0, 0));
  if (position == position_) return;
  position_ = position;
  if (OnChange) OnChange();
}

// ---- spin edit --------------------------------------------------------

namespace {
const char kSpinButtonsClass[] = "TSpinButton";
const char kTabSheetClass[] = "TTabSheet";
constexpr int kSpinButtonsWidth = 15;
constexpr UINT_PTR kRepeatTimer = 1;

// A plain window class in the button-face colour, registered once.
void RegisterPlainClass(const char* name) {
  WNDCLASSA wc = {};
  if (GetClassInfoA(Application->Instance(), name, &wc)) return;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = Application->Instance();
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}
}  // namespace

TSpinEdit::TSpinEdit(TForm* form, HWND parent, const ControlLayout& layout) : TControl(form) {
  CreateHandle("EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE,
               parent, layout);
  RECT client;
  GetClientRect(handle_, &client);
  RegisterPlainClass(kSpinButtonsClass);
  upDown_ = CreateWindowExA(0, kSpinButtonsClass, "", WS_CHILD | WS_VISIBLE,
                            client.right - kSpinButtonsWidth, 0, kSpinButtonsWidth, client.bottom,
                            handle_, nullptr, Application->Instance(), nullptr);
  SetWindowLongPtrA(upDown_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(upDown_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TSpinEdit::ButtonsProc));
  SendMessageA(handle_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, kSpinButtonsWidth));
  oldEditProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TSpinEdit::EditProc)));
}

TSpinEdit::~TSpinEdit() {
  if (handle_ != nullptr && oldEditProc_ != nullptr) {
    SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldEditProc_));
  }
}

void TSpinEdit::Step(int delta) {
  if (OnStep) Application->Guard([&] { OnStep(delta); });
}

LRESULT CALLBACK TSpinEdit::EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<TSpinEdit*>(TControl::FromHandle(hwnd));
  WNDPROC old = self->oldEditProc_;
  switch (msg) {
    case WM_GETDLGCODE: {
      LRESULT code = CallWindowProcA(old, hwnd, msg, wParam, lParam) | DLGC_WANTARROWS;
      auto* m = reinterpret_cast<MSG*>(lParam);
      if (m != nullptr && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) {
        self->Step(wParam == VK_UP ? 1 : -1);
        return 0;
      }
      break;
    case WM_CHAR:
      if (self->AcceptChar && !self->AcceptChar(static_cast<char>(wParam))) {
        MessageBeep(0);
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      // Leaving for another control of the same window commits the value;
      // the window merely losing the activation does not.
      HWND to = reinterpret_cast<HWND>(wParam);
      LRESULT r = CallWindowProcA(old, hwnd, msg, wParam, lParam);
      if (to != nullptr && GetAncestor(to, GA_ROOT) == GetAncestor(hwnd, GA_ROOT) &&
          self->OnExit) {
        Application->Guard(self->OnExit);
      }
      return r;
    }
  }
  return CallWindowProcA(old, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TSpinEdit::ButtonsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TSpinEdit*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  RECT r;
  GetClientRect(hwnd, &r);
  int half = r.bottom / 2;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT up = {0, 0, r.right, half};
      RECT down = {0, half, r.right, r.bottom};
      DrawFrameControl(dc, &up, DFC_SCROLL,
                       DFCS_SCROLLUP | (self->pressed_ == 1 ? DFCS_PUSHED : 0));
      DrawFrameControl(dc, &down, DFC_SCROLL,
                       DFCS_SCROLLDOWN | (self->pressed_ == -1 ? DFCS_PUSHED : 0));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int y = static_cast<short>(HIWORD(lParam));
      self->pressed_ = y < half ? 1 : -1;
      SetCapture(hwnd);
      ::SetFocus(self->handle_);
      InvalidateRect(hwnd, nullptr, FALSE);
      self->Step(self->pressed_);
      // Held down: the step repeats after 400 ms, then every 100 ms.
      SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kRepeatTimer && self->pressed_ != 0) {
        SetTimer(hwnd, kRepeatTimer, kRepeatInterval, nullptr);
        self->Step(self->pressed_);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (self->pressed_ != 0) {
        self->pressed_ = 0;
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// ---- bevel ------------------------------------------------------------

TBevel::TBevel(TForm* form, HWND parent, const ControlLayout& layout, TBevelShape shape)
    : TControl(form) {
  CreateHandle("STATIC", shape == TBevelShape::Frame ? SS_ETCHEDFRAME : SS_ETCHEDVERT, 0, parent,
               layout);
  // An etched line sizes itself when created; the layout's size holds.
  SetBounds(layout.Left, layout.Top, layout.Width, layout.Height);
}

// ---- page control -----------------------------------------------------

TPageControl::TPageControl(TForm* form, HWND parent, const ControlLayout& layout, int tabWidth)
    : TControl(form) {
  CreateHandle(WC_TABCONTROLA, TCS_MULTILINE | TCS_FIXEDWIDTH | WS_TABSTOP | WS_CLIPCHILDREN, 0,
               parent, layout);
  // Keep the default tab height, set the width.
  TCITEMA probe = {};
  probe.mask = TCIF_TEXT;
  probe.pszText = const_cast<char*>("X");
  SendMessageA(handle_, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&probe));
  RECT item = {};
  SendMessageA(handle_, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  SendMessageA(handle_, TCM_DELETEALLITEMS, 0, 0);
  SendMessageA(handle_, TCM_SETITEMSIZE, 0, MAKELPARAM(tabWidth, item.bottom - item.top));
  ForwardChildNotifications(handle_);
  RegisterPlainClass(kTabSheetClass);
}

TTabSheet* TPageControl::AddSheet(const std::string& caption) {
  TCITEMA tab = {};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<char*>(caption.c_str());
  int index = static_cast<int>(sheets_.size());
  SendMessageA(handle_, TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&tab));
  RECT display;
  GetClientRect(handle_, &display);
  SendMessageA(handle_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  HWND page = CreateWindowExA(WS_EX_CONTROLPARENT, kTabSheetClass, caption.c_str(),
                              WS_CHILD | WS_CLIPSIBLINGS, display.left, display.top,
                              display.right - display.left, display.bottom - display.top,
                              handle_, nullptr, Application->Instance(), nullptr);
  ForwardChildNotifications(page);
  sheets_.push_back(std::make_unique<TTabSheet>(page));
  TTabSheet* sheet = sheets_.back().get();
  // Adding a tab may wrap the row: place every sheet in the display area again.
  for (const auto& s : sheets_) {
    SetWindowPos(s->Handle(), nullptr, display.left, display.top, display.right - display.left,
                 display.bottom - display.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowActive();
  return sheet;
}

int TPageControl::ActivePageIndex() const {
  return static_cast<int>(SendMessageA(handle_, TCM_GETCURSEL, 0, 0));
}

void TPageControl::SetActivePageIndex(int index) {
  SendMessageA(handle_, TCM_SETCURSEL, index, 0);
  ShowActive();
}

void TPageControl::ShowActive() {
  int active = ActivePageIndex();
  for (size_t i = 0; i < sheets_.size(); ++i) {
    ShowWindow(sheets_[i]->Handle(), static_cast<int>(i) == active ? SW_SHOW : SW_HIDE);
  }
}

bool TPageControl::HandleNotify(NMHDR* header, LRESULT& result) {
  if (header->code == TCN_SELCHANGE) {
    ShowActive();
    result = 0;
    return true;
  }
  return false;
}

// ---- list view --------------------------------------------------------

TListView::TListView(TForm* form, HWND parent, const ControlLayout& layout,
                     const ListColumn* columns, size_t columnCount)
    : TControl(form) {
  CreateHandle(WC_LISTVIEWA,
               LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_TABSTOP,
               WS_EX_CLIENTEDGE, parent, layout);
  SendMessageA(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE |
                   LVS_EX_UNDERLINEHOT);
  for (size_t i = 0; i < columnCount; ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(columns[i].Caption);
    column.cx = columns[i].Width;
    column.iSubItem = static_cast<int>(i);
    SendMessageA(handle_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

void TListView::SetRows(const std::vector<std::vector<std::string>>& rows) {
  SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
  SendMessageA(handle_, LVM_DELETEALLITEMS, 0, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(r);
    item.pszText = const_cast<char*>(row.empty() ? "" : row[0].c_str());
    int index = static_cast<int>(SendMessageA(handle_, LVM_INSERTITEMA, 0,
                                              reinterpret_cast<LPARAM>(&item)));
    for (size_t c = 1; c < row.size(); ++c) {
      LVITEMA sub = {};
      sub.iSubItem = static_cast<int>(c);
      sub.pszText = const_cast<char*>(row[c].c_str());
      SendMessageA(handle_, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&sub));
    }
  }
  SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(handle_, nullptr, TRUE);
}

int TListView::RowCount() const {
  return static_cast<int>(SendMessageA(handle_, LVM_GETITEMCOUNT, 0, 0));
}

std::string TListView::Cell(int row, int column) const {
  char buffer[260] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = sizeof(buffer);
  SendMessageA(handle_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return buffer;
}

bool TListView::HandleNotify(NMHDR* header, LRESULT& result) {
  // One-click activation triggers nothing; header clicks do nothing.
  if (header->code == LVN_ITEMACTIVATE || header->code == LVN_COLUMNCLICK) {
    result = 0;
    return true;
  }
  return false;
}
