#include "ui/MainWindow.h"

#include "platform/Clock.h"
#include "resources/MainWindowLayout.h"

MainWindow::MainWindow(Application& app, const Options& options, ElapsedClock& elapsed)
    : Form(app, MainWindowLayout::Window, BorderStyle::Single),
      timeGroup(this, Handle(), MainWindowLayout::TimeGroup),
      clockLine(this, Handle(), MainWindowLayout::ClockLine),
      runningCaption(this, Handle(), MainWindowLayout::RunningCaption),
      hoursText(this, Handle(), MainWindowLayout::HoursText),
      hoursColon(this, Handle(), MainWindowLayout::HoursColon),
      minutesText(this, Handle(), MainWindowLayout::MinutesText),
      minutesColon(this, Handle(), MainWindowLayout::MinutesColon),
      secondsText(this, Handle(), MainWindowLayout::SecondsText),
      optionsButton(this, Handle(), MainWindowLayout::OptionsButton),
      runningTime(elapsed),
      // The counter, the minute saves and the days' totals hang on it: a
      // refused aim at the next second must not stop them.
      tickTimer(app, kFirstTickDelay, true),
      applicationEvents(app),
      options_(options) {
  tickTimer.OnTimer = [this] { Tick(); };
  applicationEvents.OnActivate = [this] { ApplicationActivated(); };
  applicationEvents.OnDeactivate = [this] { ApplicationDeactivated(); };
  OnActivate = [this] { WindowActivated(); };
  Form::SetStayOnTop(true);
  SetAlphaBlend(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::Tick() {
  // Built in a member kept for it, so a tick allocates nothing.
  clockText_.assign("Current time: ").append(SystemClock().LongTimeText());
  clockLine.SetCaption(clockText_);
  // The first tick is the run's first second, whenever the start let it
  // come; a run whose timer never ticks counts from the window's creation.
  if (!ticked_) {
    runningTime.Restart();
    ticked_ = true;
  }
  const RunningTime::Reading now = runningTime.Read();
  // Each tick aims at the next counted second, so the seconds change on it
  // and do not creep within it as a fixed period would.
  tickTimer.SetInterval(static_cast<UINT>(now.toNextSecond));
  if (CountTo(counter, *this, now.seconds) && OnMinuteCarried) OnMinuteCarried();
}

void MainWindow::CatchUp() { CountTo(counter, *this, runningTime.Read().seconds); }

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
