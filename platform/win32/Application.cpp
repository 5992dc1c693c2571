#include "platform/win32/Application.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <new>

#include "platform/win32/Dpi.h"
#include "platform/win32/Form.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/Timer.h"

Application::Application() : Window(*this) {}

Application::~Application() { DestroyHandle(); }

void Application::Initialize() {
  instance_ = GetModuleHandleA(nullptr);
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  icons_.Load(instance_);
  RegisterWindowClass(kWindowClass, 0, icons_.Shared(), nullptr);
  RegisterFormClass(icons_.Shared());

  // A zero-sized window at the centre of the screen: it carries the taskbar
  // button and owns the forms, which therefore get no button of their own.
  int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  CreateHandle(0, kWindowClass, title_.c_str(),
               WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0,
               nullptr);
  // The taskbar button shows this window's icons, drawn for its monitor's
  // DPI, which may not be the system's (changed since the log-on).
  if (Handle() != nullptr) icons_.SetWindowIcons(Handle(), WindowDpi(Handle()));
}

void Application::SetTitle(const std::string& title) {
  title_ = title;
  if (Handle() != nullptr) SetWindowTextA(Handle(), title_.c_str());
}

void Application::RegisterForm(Form* form) {
  if (mainForm_ == nullptr) mainForm_ = form;
  forms_.push_back(form);
}

void Application::UnregisterForm(Form* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  hiddenByMinimize_.erase(std::remove(hiddenByMinimize_.begin(), hiddenByMinimize_.end(), form),
                          hiddenByMinimize_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
  if (activeForm_ == form) activeForm_ = nullptr;
}

void Application::ShowMainForm() {
  // The taskbar button appears with the main form, unless the options have
  // already taken it away.
  if (!buttonHidden_) ShowWindow(Handle(), SW_SHOWNORMAL);
  if (mainForm_ != nullptr) mainForm_->Show();
}

void Application::Run() {
  MSG msg;
  while (!terminated_) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    Dispatch(msg);
  }
}

// One message as the loop hands it on: the keys the controls of its window
// take first (Ctrl+Tab), then the system's dialog keys (Tab, the arrows),
// then the window itself.
void Application::Dispatch(MSG& msg) {
  HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root != nullptr) {
    for (Form* form : forms_) {
      if (form->Handle() != root) continue;
      // No window procedure is below the loop: an error of a key is shown here.
      try {
        if (form->HandleDialogKey(msg)) return;
      } catch (...) {
        ReportCurrentException();
        return;
      }
      break;
    }
    if (IsDialogMessageA(root, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void Application::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  PostQuitMessage(0);
}

void Application::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    Dispatch(msg);
  }
}

void Application::Minimize() {
  if (Minimized()) return;
  hiddenByMinimize_.clear();
  for (Form* form : forms_) {
    if (form->Visible()) {
      hiddenByMinimize_.push_back(form);
      ShowWindow(form->Handle(), SW_HIDE);
    }
  }
  if (IsWindowVisible(Handle())) {
    ShowWindow(Handle(), SW_MINIMIZE);
  } else {
    minimizedHidden_ = true;
  }
  if (OnMinimize) OnMinimize();
}

void Application::Restore() {
  if (!Minimized()) return;
  if (minimizedHidden_) {
    minimizedHidden_ = false;
  } else {
    ShowWindow(Handle(), SW_RESTORE);
  }
  std::vector<Form*> forms;
  forms.swap(hiddenByMinimize_);
  for (Form* form : forms) ShowWindow(form->Handle(), SW_SHOWNA);
}

bool Application::Minimized() const { return minimizedHidden_ || IsIconic(Handle()) != FALSE; }

void Application::BringToFront() {
  HWND target = Handle();
  if (activeForm_ != nullptr && activeForm_->Visible()) {
    target = activeForm_->Handle();
  } else if (mainForm_ != nullptr && mainForm_->Visible()) {
    target = mainForm_->Handle();
  }
  SetForegroundWindow(target);
}

void Application::ShowTaskbarButton() {
  buttonHidden_ = false;
  ShowButtonAsWanted();
}

void Application::HideTaskbarButton() {
  buttonHidden_ = true;
  ShowButtonAsWanted();
}

void Application::ShowProgram() {
  if (mainForm_ == nullptr) return;
  HWND main = mainForm_->Handle();
  if (Minimized()) Restore();
  if (IsIconic(main)) ShowWindow(main, SW_RESTORE);
  ShowWindow(main, SW_SHOW);
  inTray_ = false;
  ShowButtonAsWanted();
  BringToFront();
}

void Application::HideInTray() {
  if (mainForm_ == nullptr) return;
  ShowWindow(mainForm_->Handle(), SW_HIDE);
  inTray_ = true;
  ShowButtonAsWanted();
}

void Application::ShowButtonAsWanted() {
  bool wanted = !buttonHidden_ && !inTray_;
  if (wanted != (IsWindowVisible(Handle()) != FALSE)) {
    ShowWindow(Handle(), wanted ? SW_SHOWNA : SW_HIDE);
  }
}

bool Application::TaskbarButtonVisible() const { return IsWindowVisible(Handle()) != FALSE; }

void Application::ShowException(const Exception& e) { ShowErrorText(e.Message()); }

void Application::ShowErrorText(const std::string& message) {
  if (SuppressErrors) return;
  if (holdErrors_) {
    heldErrors_.push_back(message);
    return;
  }
  std::string text = ErrorBoxText(message);
  if (ErrorSink) {
    ErrorSink(text);
    return;
  }
  HWND owner = GetActiveWindow();
  if (owner == nullptr) owner = Handle();
  MessageBoxA(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void Application::ShowHeldErrors() {
  holdErrors_ = false;
  std::vector<std::string> held;
  held.swap(heldErrors_);
  for (const std::string& message : held) ShowErrorText(message);
}

void Application::ReportCurrentException() {
  try {
    try {
      throw;
    } catch (const Exception& e) {
      ShowException(e);
    } catch (const std::bad_alloc&) {
      ShowErrorText("Out of memory");
    } catch (const std::exception& e) {
      ShowErrorText(e.what());
    } catch (...) {
      ShowErrorText("Unexpected error");
    }
  } catch (...) {
    // Not even the box could be shown: the program carries on regardless.
  }
}

void Application::AppActivationChanged(bool active) {
  if (active == active_) return;
  active_ = active;
  // Stay-on-top windows other than the main form stay on top only while the
  // application is the active one; the main form keeps its place above all.
  for (Form* form : forms_) {
    if (form != mainForm_) form->SetTopMostSuspended(!active);
  }
  std::vector<ActivationEvents*> events = events_;
  for (ActivationEvents* e : events) {
    const Callback<void()>& handler = active ? e->OnActivate : e->OnDeactivate;
    if (handler) Guard(handler);
  }
}

void Application::FormActivated(Form* form) {
  if (form == activeForm_) return;
  activeForm_ = form;
  if (form->OnActivate) Guard(form->OnActivate);
}

LRESULT Application::HandleSessionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_QUERYENDSESSION) return TRUE;
  // WM_ENDSESSION: wParam says whether the session really ends, lParam why.
  if (wParam != FALSE && !sessionEnded_) {
    sessionEnded_ = true;
    SuppressErrors = true;
    const bool logOff = (lParam & ENDSESSION_LOGOFF) != 0;
    if (OnEndSession) Guard([this, logOff] { OnEndSession(logOff); });
    Terminate();
  }
  return 0;
}

void Application::AddEvents(ActivationEvents* events) { events_.push_back(events); }

void Application::RemoveEvents(ActivationEvents* events) {
  events_.erase(std::remove(events_.begin(), events_.end(), events), events_.end());
}

void Application::AddTimer(Timer* timer) { timers_.push_back(timer); }

void Application::RemoveTimer(Timer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

void Application::Tick(UINT_PTR id) {
  for (Timer* timer : timers_) {
    if (timer->KeeperId() == id) {
      timer->KeeperTick();
      return;
    }
    if (timer->Id() != id) continue;
    if (timer->OnTimer) timer->OnTimer();
    return;
  }
}

LRESULT Application::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATEAPP:
      // The system sends it to every top-level window of the thread, hidden
      // ones too; the forms leave it to this one.
      AppActivationChanged(wParam != FALSE);
      return 0;
    case WM_ACTIVATE:
      // The taskbar button activates this window: hand the focus on to the
      // form that had it.
      if (LOWORD(wParam) != WA_INACTIVE) {
        Form* target = activeForm_ != nullptr && activeForm_->Visible() ? activeForm_ : mainForm_;
        if (target != nullptr && target->Visible()) SetActiveWindow(target->Handle());
      }
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return 0;
        case SC_RESTORE:
          Restore();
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
    case WM_TIMER:
      Tick(wParam);
      return 0;
    case WM_POWERBROADCAST:
      if (OnPowerEvent) Guard([this, wParam] { OnPowerEvent(wParam); });
      return TRUE;
  }
  UINT showRequest = SingleInstance::ShowRequestMessage();
  if (showRequest != 0 && msg == showRequest) {
    // Answered also when showing fails, so the later copy stops asking.
    Guard([this] { ShowProgram(); });
    return SingleInstance::kShowRequestAnswer;
  }
  return DefaultProc(msg, wParam, lParam);
}

ActivationEvents::ActivationEvents(Application& app) : app_(app) { app_.AddEvents(this); }

ActivationEvents::~ActivationEvents() { app_.RemoveEvents(this); }
