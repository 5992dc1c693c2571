#include "ui/MainWindow.h"

#include "platform/win32/WindowsFolder.h"
#include "resources/MainWindowLayout.h"
#include "ui/OptionsWindow.h"

MainWindow* Form1 = nullptr;
RunStartData RunStart;

namespace {
// The options as the options window holds them. Before it exists (only
// while an error box of the main window's creation is open) the reactions
// act on the design defaults, which is what the options window will hold.
const OptionState& Options() {
  static const PlainOptionState defaults;
  if (Form2 != nullptr) return *Form2;
  return defaults;
}
}  // namespace

MainWindow::MainWindow()
    : TForm(MainWindowLayout::Window, TBorderStyle::Single),
      timeGroup(this, Handle(), MainWindowLayout::TimeGroup),
      clockLine(this, timeGroup.Handle(), MainWindowLayout::ClockLine),
      runningCaption(this, timeGroup.Handle(), MainWindowLayout::RunningCaption),
      hoursText(this, timeGroup.Handle(), MainWindowLayout::HoursText),
      hoursColon(this, timeGroup.Handle(), MainWindowLayout::HoursColon),
      minutesText(this, timeGroup.Handle(), MainWindowLayout::MinutesText),
      minutesColon(this, timeGroup.Handle(), MainWindowLayout::MinutesColon),
      secondsText(this, timeGroup.Handle(), MainWindowLayout::SecondsText),
      optionsButton(this, Handle(), MainWindowLayout::OptionsButton),
      tickTimer(kInitialTimerInterval) {
  Form1 = this;
  tickTimer.OnTimer = [this] { Tick(); };
  optionsButton.OnClick = [this] { OptionsButtonClick(); };
  applicationEvents.OnActivate = [this] { ApplicationActivated(); };
  applicationEvents.OnDeactivate = [this] { ApplicationDeactivated(); };
  OnActivate = [this] { WindowActivated(); };
  OnClose = [this](TCloseAction& action) { WindowClose(action); };
  OnCreate = [this] { WindowCreate(); };
  Application->OnEndSession = [this] { RecordAtSessionEnd(); };
  TForm::SetStayOnTop(true);
  SetAlphaBlend(true);
  DoCreate();
}

void MainWindow::WindowCreate() {
  PerformRunStart(*this, SystemClock(), &GetWindowsFolder, RunStart);
}

void MainWindow::Tick() {
  clockLine.SetCaption("Current time: " + SystemClock().LongTimeText());
  tickTimer.SetInterval(kTickInterval);
  CountTick(counter, *this);
}

void MainWindow::RecordRun() {
  if (Form2 == nullptr) return;
  recorder_.Record(Form2->runLog, *Form2, RunStart, RunningTimeText(*this), SystemClock(),
                   [] { Form2->WriteSettings(); });
}

void MainWindow::WindowClose(TCloseAction&) { RecordRun(); }

void MainWindow::RecordAtSessionEnd() {
  if (recorder_.Recorded()) return;
  RecordRun();
}

void MainWindow::WindowActivated() {
  if (Options().HideTaskbar()) {
    HideTaskbarButton();
  } else {
    ShowTaskbarButton();
  }
}

void MainWindow::ApplicationActivated() {
  if (Options().WhenNotActive()) SetAlphaBlend(false);
  SetHeight(MainWindowLayout::ActiveHeight);
}

void MainWindow::ApplicationDeactivated() {
  if (Options().WhenNotActive()) SetAlphaBlend(true);
  SetHeight(MainWindowLayout::InactiveHeight);
}

void MainWindow::OptionsButtonClick() {
  if (Form2 != nullptr) Form2->Show();
}

void MainWindow::HideTaskbarButton() { Application->HideTaskbarButton(); }

void MainWindow::ShowTaskbarButton() { Application->ShowTaskbarButton(); }
