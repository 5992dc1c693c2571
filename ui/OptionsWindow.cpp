#include "ui/OptionsWindow.h"

#include <vector>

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

OptionsWindow::OptionsWindow(TApplication& app, RunLog& log, Owner& owner)
    : TForm(app, layout::Window, TBorderStyle::ToolWindow),
      showProgramItem(trayMenu.Add(layout::ShowProgramItem)),
      trayIcon(app, app.Icon(), layout::TrayHint, &trayMenu),
      log_(log),
      owner_(owner),
      options_(&heldOptions_) {
  // In the tray from start-up to the end; minimizing goes to the tray.
  trayIcon.SetMinimizeToTray(true);
  trayIcon.SetVisible(true);
  showProgramItem.OnClick = [this] { trayIcon.ShowMainWindow(); };

  // The held options react as the controls do.
  heldOptions_.OnLevelChange = [this](int level) { owner_.LevelChanged(level); };
  heldOptions_.OnStartWithWindowsChange = [this](bool checked) {
    owner_.StartWithWindowsChanged(checked);
  };
  // The list follows the log once it exists; until then the log is all.
  log_.OnChange = [this] {
    if (controls_) ShowLog();
  };
  OnClose = [this](TCloseAction&) { owner_.OptionsWindowClosed(); };
  TForm::SetStayOnTop(true);
}

// The log outlives the window; its changes must not reach a list that is gone.
OptionsWindow::~OptionsWindow() { log_.OnChange = nullptr; }

OptionsWindow::Controls& OptionsWindow::MakeControls() {
  if (!controls_) {
    controls_ = std::make_unique<Controls>(*this);
    options_ = controls_.get();
    ShowLog();
  }
  return *controls_;
}

// Made in the state the held options have now; the reactions are wired only
// after it is taken over, so taking it over repeats none of them (the Run
// value was written when the option was set).
OptionsWindow::Controls::Controls(OptionsWindow& window)
    : pages(&window, window.Handle(), layout::Pages, layout::TabWidth),
      optionsPage(pages.AddSheet(layout::OptionsPage)),
      logPage(pages.AddSheet(layout::LogPage)),
      optionsFrame(&window, window.Handle(), optionsPage->Place(layout::OptionsFrame),
                   TBevelShape::Frame),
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
                     TBevelShape::VerticalLine),
      startWithWindows(&window, window.Handle(), optionsPage->Place(layout::StartWithWindows)),
      keepOnTop(&window, window.Handle(), optionsPage->Place(layout::KeepOnTop)),
      hideTaskbar(&window, window.Handle(), optionsPage->Place(layout::HideTaskbar)),
      limitCaption(&window, window.Handle(), optionsPage->Place(layout::LimitCaption)),
      limitBox(&window, window.Handle(), optionsPage->Place(layout::LimitBox)),
      limitUnit(&window, window.Handle(), optionsPage->Place(layout::LimitUnit)),
      limitMinimum(&window, window.Handle(), optionsPage->Place(layout::LimitMinimum)),
      copyItem(logMenu.Add(layout::CopyItem)),
      logList(&window, window.Handle(), logPage->Place(layout::LogList), layout::LogColumns, 4),
      closeButton(&window, window.Handle(), layout::CloseButton) {
  // The Tab order: the strip, the page shown, then "Close" (made last).
  SetTabOrder({&pages, &startWithWindows, &limitBox, &modeAlways, &modeWhenInactive, &modeNever,
               &levelSlider, &keepOnTop, &hideTaskbar});
  optionsPage->Add({&optionsFrame, &modeCaption, &modeAlways, &modeNever, &modeWhenInactive,
                    &levelCaption, &levelSlider, &invisibleCaption, &visibleCaption,
                    &transparencyNote, &optionsDivider, &startWithWindows, &keepOnTop, &hideTaskbar,
                    &limitCaption, &limitBox, &limitUnit, &limitMinimum});
  logPage->Add({&logList});
  const OptionState& held = window.heldOptions_;
  modeAlways.SetChecked(held.Always());
  modeWhenInactive.SetChecked(held.WhenNotActive());
  modeNever.SetChecked(held.Never());
  levelSlider.SetPosition(held.Level());
  startWithWindows.SetChecked(held.StartWithWindows());
  keepOnTop.SetChecked(held.KeepOnTop());
  hideTaskbar.SetChecked(held.HideTaskbar());
  limitBox.SetText(held.LimitText());
  committedLimit = held.CommittedLimit();
  pages.SetActivePageIndex(1);

  Owner& owner = window.owner_;
  levelSlider.OnChange = [this, &owner] { owner.LevelChanged(levelSlider.Position()); };
  startWithWindows.OnClick = [this, &owner] {
    owner.StartWithWindowsChanged(startWithWindows.Checked());
  };
  closeButton.OnClick = [&window] { window.Close(); };
  limitBox.OnStep = [this](int delta) {
    limitBox.SetText(SteppedLimitText(LimitText(), delta));
    committedLimit = CommittedLimitValue(LimitText());
  };
  limitBox.OnExit = [this] {
    std::string committed = CommittedLimitText(LimitText());
    if (committed != LimitText()) limitBox.SetText(committed);
    committedLimit = CommittedLimitValue(committed);
  };
  char separator = DecimalSeparator();
  limitBox.AcceptChar = [separator](char c) { return LimitAcceptsChar(c, separator); };
  // The log copies as a table; Copy is greyed while no row is selected.
  logList.PopupMenu = &logMenu;
  logMenu.OnPopup = [this] { copyItem.Enabled = logList.SelectedCount() > 0; };
  copyItem.OnClick = [this] { logList.CopySelection(); };
}

void OptionsWindow::ShowLog() {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(log_.Count());
  for (size_t i = 0; i < log_.Count(); ++i) {
    const LogItem& item = log_.Item(i);
    std::vector<std::string> row;
    row.push_back(item.Caption);
    row.insert(row.end(), item.SubItems.begin(), item.SubItems.end());
    rows.push_back(std::move(row));
  }
  controls_->logList.SetRows(rows);
}
