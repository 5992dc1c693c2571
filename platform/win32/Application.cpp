#include "platform/win32/Application.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

#include "platform/win32/Form.h"

TApplication* Application = nullptr;

namespace {
const char kAppClass[] = "TApplication";
}

TApplication::TApplication() { Application = this; }

TApplication::~TApplication() {
  if (handle_ != nullptr) DestroyWindow(handle_);
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  instance_ = GetModuleHandleA(nullptr);
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  icon_ = LoadIconA(instance_, MAKEINTRESOURCEA(1));
  if (icon_ == nullptr) icon_ = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));

  WNDCLASSA wc = {};
  wc.lpfnWndProc = &TApplication::WndProc;
  wc.hInstance = instance_;
  wc.hIcon = icon_;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = kAppClass;
  RegisterClassA(&wc);
  RegisterFormClass(instance_, icon_);

  // A zero-sized window at the centre of the screen: it carries the taskbar
  // button and owns the forms, which therefore get no button of their own.
  int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  handle_ = CreateWindowExA(0, kAppClass, title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            x, y, 0, 0, nullptr, nullptr, instance_, this);
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (handle_ != nullptr) SetWindowTextA(handle_, title_.c_str());
}

void TApplication::RegisterForm(TForm* form) {
  if (mainForm_ == nullptr) mainForm_ = form;
  forms_.push_back(form);
}

void TApplication::UnregisterForm(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  hiddenByMinimize_.erase(std::remove(hiddenByMinimize_.begin(), hiddenByMinimize_.end(), form),
                          hiddenByMinimize_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
  if (activeForm_ == form) activeForm_ = nullptr;
}

void TApplication::ShowMainForm() {
  // The taskbar button appears with the main form, unless the options have
  // already taken it away.
  if (!buttonHidden_) ShowWindow(handle_, SW_SHOWNORMAL);
  if (mainForm_ != nullptr) mainForm_->Show();
}

void TApplication::Run() {
  ShowMainForm();
  MSG msg;
  while (!terminated_) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    HWND dialogOwner = GetAncestor(msg.hwnd, GA_ROOT);
    if (dialogOwner != nullptr && IsDialogMessageA(dialogOwner, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void TApplication::Minimize() {
  if (Minimized()) return;
  hiddenByMinimize_.clear();
  for (TForm* form : forms_) {
    if (form->Visible()) {
      hiddenByMinimize_.push_back(form);
      ShowWindow(form->Handle(), SW_HIDE);
    }
  }
  ShowWindow(handle_, SW_MINIMIZE);
  if (OnMinimize) OnMinimize();
}

void TApplication::Restore() {
  if (!Minimized()) return;
  ShowWindow(handle_, SW_RESTORE);
  std::vector<TForm*> forms;
  forms.swap(hiddenByMinimize_);
  for (TForm* form : forms) ShowWindow(form->Handle(), SW_SHOWNA);
  if (OnRestore) OnRestore();
}

bool TApplication::Minimized() const { return IsIconic(handle_) != FALSE; }

void TApplication::BringToFront() {
  HWND target = handle_;
  if (activeForm_ != nullptr && activeForm_->Visible()) {
    target = activeForm_->Handle();
  } else if (mainForm_ != nullptr && mainForm_->Visible()) {
    target = mainForm_->Handle();
  }
  SetForegroundWindow(target);
}

void TApplication::ShowTaskbarButton() {
  buttonHidden_ = false;
  if (!IsWindowVisible(handle_)) ShowWindow(handle_, SW_SHOWNA);
}

void TApplication::HideTaskbarButton() {
  buttonHidden_ = true;
  if (IsWindowVisible(handle_)) ShowWindow(handle_, SW_HIDE);
}

bool TApplication::TaskbarButtonVisible() const { return IsWindowVisible(handle_) != FALSE; }

void TApplication::ShowException(const Exception& e) { ShowErrorText(e.Message()); }

void TApplication::ShowErrorText(const std::string& message) {
  if (SuppressErrors) return;
  std::string text = ErrorBoxText(message);
  if (ErrorSink) {
    ErrorSink(text);
    return;
  }
  HWND owner = GetActiveWindow();
  if (owner == nullptr) owner = handle_;
  MessageBoxA(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

bool TApplication::Guard(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const Exception& e) {
    ShowException(e);
  } catch (const std::bad_alloc&) {
    ShowErrorText("Out of memory");
  } catch (const std::exception& e) {
    ShowErrorText(e.what());
  }
  return false;
}

void TApplication::AppActivationChanged(bool active) {
  if (active == active_) return;
  active_ = active;
  // Stay-on-top windows other than the main form stay on top only while the
  // application is the active one; the main form keeps its place above all.
  for (TForm* form : forms_) {
    if (form != mainForm_) form->SetTopMostSuspended(!active);
  }
  std::vector<TApplicationEvents*> events = events_;
  for (TApplicationEvents* e : events) {
    const std::function<void()>& handler = active ? e->OnActivate : e->OnDeactivate;
    if (handler) Guard(handler);
  }
}

void TApplication::FormActivated(TForm* form) {
  if (form == activeForm_) return;
  activeForm_ = form;
  if (form->OnActivate) Guard(form->OnActivate);
}

LRESULT TApplication::HandleSessionMessage(UINT msg, WPARAM wParam) {
  if (msg == WM_QUERYENDSESSION) return TRUE;
  // WM_ENDSESSION: wParam says whether the session really ends.
  if (wParam != FALSE && !sessionEnded_) {
    sessionEnded_ = true;
    SuppressErrors = true;
    if (OnEndSession) Guard(OnEndSession);
    Terminate();
  }
  return 0;
}

void TApplication::AddEvents(TApplicationEvents* events) { events_.push_back(events); }

void TApplication::RemoveEvents(TApplicationEvents* events) {
  events_.erase(std::remove(events_.begin(), events_.end(), events), events_.end());
}

LRESULT CALLBACK TApplication::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    static_cast<TApplication*>(cs->lpCreateParams)->handle_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (app == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return app->HandleMessage(msg, wParam, lParam);
}

LRESULT TApplication::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATEAPP:
      AppActivationChanged(wParam != FALSE);
      return 0;
    case WM_ACTIVATE:
      // The taskbar button activates this window: hand the focus on to the
      // form that had it.
      if (LOWORD(wParam) != WA_INACTIVE) {
        TForm* target = activeForm_ != nullptr ? activeForm_ : mainForm_;
        if (target != nullptr && target->Visible()) SetActiveWindow(target->Handle());
      }
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
          Guard([this] { Minimize(); });
          return 0;
        case SC_RESTORE:
          Guard([this] { Restore(); });
          return 0;
        case SC_CLOSE:
          // The taskbar button's Close closes the main form as its close box would.
          if (mainForm_ != nullptr) mainForm_->Close();
          return 0;
      }
      break;
    case WM_CLOSE:
      if (mainForm_ != nullptr) mainForm_->Close();
      return 0;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
      return HandleSessionMessage(msg, wParam);
  }
  return DefWindowProcA(handle_, msg, wParam, lParam);
}

TApplicationEvents::TApplicationEvents() {
  if (Application != nullptr) Application->AddEvents(this);
}

TApplicationEvents::~TApplicationEvents() {
  if (Application != nullptr) Application->RemoveEvents(this);
}
