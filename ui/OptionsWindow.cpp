#include "ui/OptionsWindow.h"

#include <algorithm>
#include <vector>

#include "core/ExactRecord.h"
#include "resources/OptionsWindowLayout.h"

namespace {
char DecimalSeparator() {
  char buffer[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof(buffer)) > 1) {
    return buffer[0];
  }
  return '.';
}
}  // namespace

namespace layout = OptionsWindowLayout;

OptionsWindow::OptionsWindow(Application& app, Options& options, RunLog& log)
    : Form(app, layout::Window, BorderStyle::ToolWindow),
      showProgramItem(trayMenu.Add(layout::ShowProgramItem)),
      timePerDayItem(trayMenu.Add(layout::TimePerDayItem)),
      trayIcon(app, app.Icon(), layout::TrayHint, &trayMenu),
      options_(options),
      log_(log) {
  // In the tray from start-up to the end; minimizing goes to the tray.
  trayIcon.SetMinimizeToTray(true);
  trayIcon.SetVisible(true);
  showProgramItem.OnClick = [&app] { app.ShowProgram(); };
  timePerDayItem.OnClick = [this] { TimePerDay(); };
  Form::SetStayOnTop(true);
}

// The log outlives the window; its changes must not reach a list that is gone.
OptionsWindow::~OptionsWindow() { log_.OnChange = nullptr; }

OptionsWindow::Controls& OptionsWindow::MakeControls() {
  if (!controls_) {
    controls_ = std::make_unique<Controls>(*this);
    ShowOptions();
    ShowLog();
    // The list follows the log from now on.
    log_.OnChange = [this] { ShowLog(); };
  }
  return *controls_;
}

OptionsWindow::Controls::Controls(OptionsWindow& window)
    : pages(&window, window.Handle(), layout::Pages, layout::TabWidth),
      optionsPage(pages.AddSheet(layout::OptionsPage)),
      logPage(pages.AddSheet(layout::LogPage)),
      optionsFrame(&window, window.Handle(), optionsPage->Place(layout::OptionsFrame),
                   EtchedShape::Frame),
      modeCaption(&window, window.Handle(), optionsPage->Place(layout::ModeCaption)),
      modeAlways(&window, window.Handle(), optionsPage->Place(layout::ModeAlways)),
      modeNever(&window, window.Handle(), optionsPage->Place(layout::ModeNever)),
      modeWhenInactive(&window, window.Handle(), optionsPage->Place(layout::ModeWhenInactive)),
      levelCaption(&window, window.Handle(), optionsPage->Place(layout::LevelCaption)),
      levelSlider(&window, window.Handle(), optionsPage->Place(layout::LevelSlider), kMinLevel,
                  kMaxLevel, 15, 1, 2),
      invisibleCaption(&window, window.Handle(), optionsPage->Place(layout::InvisibleCaption)),
      visibleCaption(&window, window.Handle(), optionsPage->Place(layout::VisibleCaption)),
      transparencyNote(&window, window.Handle(), optionsPage->Place(layout::TransparencyNote)),
      optionsDivider(&window, window.Handle(), optionsPage->Place(layout::OptionsDivider),
                     EtchedShape::VerticalLine),
      startWithWindows(&window, window.Handle(), optionsPage->Place(layout::StartWithWindows)),
      keepOnTop(&window, window.Handle(), optionsPage->Place(layout::KeepOnTop)),
      hideTaskbar(&window, window.Handle(), optionsPage->Place(layout::HideTaskbar)),
      limitCaption(&window, window.Handle(), optionsPage->Place(layout::LimitCaption)),
      limitBox(&window, window.Handle(), optionsPage->Place(layout::LimitBox)),
      limitUnit(&window, window.Handle(), optionsPage->Place(layout::LimitUnit)),
      limitMinimum(&window, window.Handle(), optionsPage->Place(layout::LimitMinimum)),
      copyItem(logMenu.Add(layout::CopyItem)),
      logList(&window, window.Handle(), logPage->Place(layout::LogList), layout::LogColumns,
              sizeof(layout::LogColumns) / sizeof(layout::LogColumns[0])),
      closeButton(&window, window.Handle(), layout::CloseButton),
      timePerDayButton(&window, window.Handle(), layout::TimePerDayButton) {
  // The Tab order: the strip, the page shown, then "Close" and "Time per
  // Day..." (made last, in that order: the window's keys stay as they were).
  SetTabOrder({&pages, &startWithWindows, &limitBox, &modeAlways, &modeWhenInactive, &modeNever,
               &levelSlider, &keepOnTop, &hideTaskbar});
  optionsPage->Add({&optionsFrame, &modeCaption, &modeAlways, &modeNever, &modeWhenInactive,
                    &levelCaption, &levelSlider, &invisibleCaption, &visibleCaption,
                    &transparencyNote, &optionsDivider, &startWithWindows, &keepOnTop, &hideTaskbar,
                    &limitCaption, &limitBox, &limitUnit, &limitMinimum});
  logPage->Add({&logList});
  pages.SetActivePageIndex(1);
  closeButton.OnClick = [&window] { window.Close(); };
  timePerDayButton.OnClick = [&window] { window.TimePerDay(); };
  char separator = DecimalSeparator();
  limitBox.AcceptChar = [separator](char c) { return LimitAcceptsChar(c, separator); };
  // The log copies as a table; Copy is greyed while no row is selected.
  logList.ContextMenu = &logMenu;
  logMenu.OnPopup = [this] { copyItem.Enabled = logList.SelectedCount() > 0; };
  copyItem.OnClick = [this] { logList.CopySelection(); };
}

// The controls take the options without their reactions (the start already
// registered a stored "Load when Windows Starts"); from then on each change
// of a control, by the user or by program, is written back at once, so the
// options always say what the controls show.
void OptionsWindow::ShowOptions() {
  Controls& c = *controls_;
  Options& o = options_;
  c.modeAlways.SetChecked(o.Always());
  c.modeWhenInactive.SetChecked(o.WhenInactive());
  c.modeNever.SetChecked(o.Never());
  c.levelSlider.SetPosition(o.level);
  c.startWithWindows.SetChecked(o.startWithWindows);
  c.keepOnTop.SetChecked(o.keepOnTop);
  c.hideTaskbar.SetChecked(o.hideTaskbar);
  c.limitBox.SetText(o.limitText);

  // A radio button reports its own change only: the mode is read from all three.
  auto readMode = [&c, &o] {
    o.mode = c.modeAlways.Checked()         ? Transparency::Always
             : c.modeWhenInactive.Checked() ? Transparency::WhenInactive
             : c.modeNever.Checked()        ? Transparency::Never
                                            : Transparency::None;
  };
  c.modeAlways.OnClick = readMode;
  c.modeWhenInactive.OnClick = readMode;
  c.modeNever.OnClick = readMode;
  c.levelSlider.OnChange = [this, &c, &o] {
    o.level = c.levelSlider.Position();
    if (OnLevelChange) OnLevelChange(o.level);
  };
  c.startWithWindows.OnClick = [this, &c, &o] {
    o.startWithWindows = c.startWithWindows.Checked();
    if (OnStartWithWindowsChange) OnStartWithWindowsChange(o.startWithWindows);
  };
  c.keepOnTop.OnClick = [&c, &o] { o.keepOnTop = c.keepOnTop.Checked(); };
  c.hideTaskbar.OnClick = [&c, &o] { o.hideTaskbar = c.hideTaskbar.Checked(); };
  c.limitBox.OnChange = [&c, &o] { o.limitText = c.limitBox.Text(); };
  c.limitBox.OnStep = [&c, &o](int delta) {
    o.StepLimit(delta);
    c.limitBox.SetText(o.limitText);
  };
  c.limitBox.OnExit = [&c, &o] {
    o.CommitLimit();
    if (c.limitBox.Text() != o.limitText) c.limitBox.SetText(o.limitText);
  };
}

void OptionsWindow::ShowLog() {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(log_.Count());
  for (size_t i = 0; i < log_.Count(); ++i) {
    const LogItem& item = log_.Item(i);
    // The texts up to how the run ended; an older entry's end stays empty,
    // and the exact record is for other programs, not a column.
    const size_t shown = std::min(item.SubItems.size(), kEndedSubItem + 1);
    std::vector<std::string> row;
    row.push_back(item.Caption);
    row.insert(row.end(), item.SubItems.begin(), item.SubItems.begin() + shown);
    rows.push_back(std::move(row));
  }
  controls_->logList.SetRows(rows);
}
