// The application: its title, the message loop, and the hidden application
// window, which carries the taskbar button, owns every form, takes the
// timers' ticks and hears of the application's activation. It minimizes and
// restores the whole program, puts it into the tray and back ("Show
// Program", also when a later copy asks), ends it with the session, and
// shows the standard error box.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/Callback.h"
#include "platform/Exception.h"
#include "platform/win32/ProgramIcons.h"
#include "platform/win32/Window.h"

class Form;
class ActivationEvents;
class Timer;

class Application : public Window {
 public:
  // The class of the application window, by which a later copy of the
  // program finds the first (SingleInstance).
  static constexpr const char* kWindowClass = "TApplication";

  Application();
  ~Application() override;

  void Initialize();
  void SetTitle(const std::string& title);

  Form* MainForm() const { return mainForm_; }
  // The first form created becomes the main form.
  void RegisterForm(Form* form);
  void UnregisterForm(Form* form);

  // Shows the taskbar button and the main form.
  void ShowMainForm();
  // Runs the message loop until Terminate; the caller shows the main form.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Dispatches waiting messages without blocking, as the loop does.
  void ProcessMessages();

  void Minimize();
  void Restore();
  bool Minimized() const;
  void BringToFront();

  // The taskbar button follows the application window's visibility. It
  // shows while the option lets it (these two) and the program is not in
  // the tray.
  void ShowTaskbarButton();
  void HideTaskbarButton();
  bool TaskbarButtonVisible() const;

  // "Show Program", from the tray menu or asked by a later copy: back from
  // the tray or a minimize, the main form restored and shown, the taskbar
  // button only as the option lets it (showing the program never overrides
  // the option), the application in front.
  void ShowProgram();
  // Into the tray: the main form and the taskbar button hidden.
  // Both do nothing while there is no main form.
  void HideInTray();

  bool Active() const { return active_; }
  Form* ActiveForm() const { return activeForm_; }

  // Shows the exception being handled; called inside a catch block at each
  // boundary of ours. Never throws.
  void ReportCurrentException();
  // Runs fn and shows any exception that leaves it. Returns false when fn
  // failed. A template, so a lambda is called as it is, whatever it
  // captures (a Callback holds one pointer's worth).
  template <typename Fn>
  bool Guard(Fn&& fn) {
    try {
      fn();
      return true;
    } catch (...) {
      ReportCurrentException();
    }
    return false;
  }
  // Where error boxes go; tests replace it to capture messages.
  Callback<void(const std::string& text)> ErrorSink;
  // While set, errors are dropped instead of shown: a session that is ending
  // has nobody left to answer a message box.
  bool SuppressErrors = false;
  // Errors wait from HoldErrors until ShowHeldErrors, which shows them in
  // the order they came: the start holds its boxes until it has read the
  // log and the settings, so a log-off or a close while one is open records
  // the run with the user's options.
  void HoldErrors() { holdErrors_ = true; }
  void ShowHeldErrors();

  // A form became the active window (WM_ACTIVATE): its OnActivate runs.
  void FormActivated(Form* form);

  // Log-off and shut-down: every top-level window of ours sends them here.
  // OnEndSession's argument: whether the session ends for a log-off (else a
  // shut-down or restart).
  Callback<void(bool logOff)> OnEndSession;
  LRESULT HandleSessionMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // WM_POWERBROADCAST's event (PBT_APMSUSPEND, the resumes), which every
  // top-level window hears; the application window passes it on.
  Callback<void(WPARAM event)> OnPowerEvent;

  // Runs after each minimize of the whole application.
  Callback<void()> OnMinimize;

  // ActivationEvents hear of each change of the whole application's
  // activation, which only the application window's WM_ACTIVATEAPP tells.
  void AddEvents(ActivationEvents* events);
  void RemoveEvents(ActivationEvents* events);
  // Timers tick through the application window.
  void AddTimer(Timer* timer);
  void RemoveTimer(Timer* timer);

  HINSTANCE Instance() const { return instance_; }
  // The program's icon as window classes and the tray take it.
  HICON Icon() const { return icons_.Shared(); }
  // The images of the program's icon a window shows at its DPI; the
  // application window takes them at start.
  ProgramIcons& Icons() { return icons_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Tick(UINT_PTR id);
  void Dispatch(MSG& msg);
  void ShowButtonAsWanted();
  void AppActivationChanged(bool active);
  // The standard error message box: the message, "." appended by the rule,
  // caption the title, error icon, OK.
  void ShowException(const Exception& e);
  void ShowErrorText(const std::string& message);

  std::string title_;
  HINSTANCE instance_ = nullptr;
  ProgramIcons icons_;
  Form* mainForm_ = nullptr;
  std::vector<Form*> forms_;
  std::vector<Form*> hiddenByMinimize_;
  std::vector<ActivationEvents*> events_;
  std::vector<Timer*> timers_;
  Form* activeForm_ = nullptr;
  bool active_ = false;
  bool terminated_ = false;
  bool buttonHidden_ = false;
  bool inTray_ = false;
  // Minimized while the button was hidden: the forms went, the application
  // window stayed hidden rather than turn into a button.
  bool minimizedHidden_ = false;
  bool sessionEnded_ = false;
  bool holdErrors_ = false;
  std::vector<std::string> heldErrors_;
};

// Told of the application becoming active or inactive while it lives.
class ActivationEvents {
 public:
  explicit ActivationEvents(Application& app);
  ~ActivationEvents();
  ActivationEvents(const ActivationEvents&) = delete;
  ActivationEvents& operator=(const ActivationEvents&) = delete;
  Callback<void()> OnActivate;
  Callback<void()> OnDeactivate;

 private:
  Application& app_;
};
