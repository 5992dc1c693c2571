#include "ui/MainWindow.h"

#include "platform/Clock.h"
#include "resources/MainWindowLayout.h"

MainWindow::MainWindow(TApplication& app, const Options& options)
    : TForm(app, MainWindowLayout::Window, TBorderStyle::Single),
      timeGroup(this, Handle(), MainWindowLayout::TimeGroup),
      clockLine(this, Handle(), MainWindowLayout::ClockLine),
      runningCaption(this, Handle(), MainWindowLayout::RunningCaption),
      hoursText(this, Handle(), MainWindowLayout::HoursText),
      hoursColon(this, Handle(), MainWindowLayout::HoursColon),
      minutesText(this, Handle(), MainWindowLayout::MinutesText),
      minutesColon(this, Handle(), MainWindowLayout::MinutesColon),
      secondsText(this, Handle(), MainWindowLayout::SecondsText),
      optionsButton(this, Handle(), MainWindowLayout::OptionsButton),
      tickTimer(app, kInitialTimerInterval),
      applicationEvents(app),
      options_(options) {
  tickTimer.OnTimer = [this] { Tick(); };
  applicationEvents.OnActivate = [this] { ApplicationActivated(); };
  applicationEvents.OnDeactivate = [this] { ApplicationDeactivated(); };
  OnActivate = [this] { WindowActivated(); };
  TForm::SetStayOnTop(true);
  SetAlphaBlend(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::Tick() {
  // Made in a text kept for it, so a tick allocates nothing.
  clockText_.assign("Current time: ").append(SystemClock().LongTimeText());
  clockLine.SetCaption(clockText_);
  tickTimer.SetInterval(kTickInterval);
  if (CountTick(counter, *this) && OnMinuteCarried) OnMinuteCarried();
}

void MainWindow::WindowActivated() {
  if (options_.hideTaskbar) {
    HideTaskbarButton();
  } else {
    ShowTaskbarButton();
  }
}

void MainWindow::ApplicationActivated() {
  if (options_.WhenInactive()) SetAlphaBlend(false);
  SetClientHeight(MainWindowLayout::ActiveClientHeight);
}

void MainWindow::ApplicationDeactivated() {
  if (options_.WhenInactive()) SetAlphaBlend(true);
  SetClientHeight(MainWindowLayout::InactiveClientHeight);
}
