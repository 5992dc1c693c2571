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

HWND SheetHandle(TTabSheet* sheet) { return sheet->Handle(); }
}  // namespace

namespace layout = OptionsWindowLayout;

OptionsWindow::OptionsWindow(TApplication& app, RunLog& log, Owner& owner)
    : TForm(app, layout::Window, TBorderStyle::ToolWindow),
      pages(this, Handle(), layout::Pages, layout::TabWidth),
      optionsPage(pages.AddSheet(layout::OptionsPage)),
      logPage(pages.AddSheet(layout::LogPage)),
      optionsFrame(this, SheetHandle(optionsPage), layout::OptionsFrame, TBevelShape::Frame),
      modeCaption(this, SheetHandle(optionsPage), layout::ModeCaption),
      modeAlways(this, SheetHandle(optionsPage), layout::ModeAlways),
      modeNever(this, SheetHandle(optionsPage), layout::ModeNever),
      modeWhenInactive(this, SheetHandle(optionsPage), layout::ModeWhenInactive),
      levelCaption(this, SheetHandle(optionsPage), layout::LevelCaption),
      levelSlider(this, SheetHandle(optionsPage), layout::LevelSlider, kMinLevel, kMaxLevel, 15,
                  1, 2),
      invisibleCaption(this, SheetHandle(optionsPage), layout::InvisibleCaption),
      visibleCaption(this, SheetHandle(optionsPage), layout::VisibleCaption),
      transparencyNote(this, SheetHandle(optionsPage), layout::TransparencyNote),
      optionsDivider(this, SheetHandle(optionsPage), layout::OptionsDivider,
                     TBevelShape::VerticalLine),
      startWithWindows(this, SheetHandle(optionsPage), layout::StartWithWindows),
      keepOnTop(this, SheetHandle(optionsPage), layout::KeepOnTop),
      hideTaskbar(this, SheetHandle(optionsPage), layout::HideTaskbar),
      limitCaption(this, SheetHandle(optionsPage), layout::LimitCaption),
      limitBox(this, SheetHandle(optionsPage), layout::LimitBox),
      limitUnit(this, SheetHandle(optionsPage), layout::LimitUnit),
      limitMinimum(this, SheetHandle(optionsPage), layout::LimitMinimum),
      copyItem(logMenu.Add(layout::CopyItem)),
      logList(this, SheetHandle(logPage), layout::LogList, layout::LogColumns, 4),
      closeButton(this, Handle(), layout::CloseButton),
      showProgramItem(trayMenu.Add(layout::ShowProgramItem)),
      trayIcon(app, app.Icon(), layout::TrayHint, &trayMenu),
      log_(log),
      owner_(owner) {
  // Design state: the defaults of the options.
  modeWhenInactive.SetChecked(true);
  levelSlider.SetPosition(kDefaultLevel);
  keepOnTop.SetChecked(true);
  pages.SetActivePageIndex(1);
  SetTabOrder({&startWithWindows, &limitBox, &modeAlways, &modeWhenInactive, &modeNever,
               &levelSlider, &keepOnTop, &hideTaskbar});

  // In the tray from start-up to the end; minimizing goes to the tray.
  trayIcon.SetMinimizeToTray(true);
  trayIcon.SetVisible(true);
  showProgramItem.OnClick = [this] { trayIcon.ShowMainWindow(); };

  levelSlider.OnChange = [this] { owner_.LevelChanged(levelSlider.Position()); };
  startWithWindows.OnClick = [this] { owner_.StartWithWindowsChanged(startWithWindows.Checked()); };
  closeButton.OnClick = [this] { Close(); };
  limitBox.OnStep = [this](int delta) { limitBox.SetText(SteppedLimitText(LimitText(), delta)); };
  limitBox.OnExit = [this] {
    std::string committed = CommittedLimitText(LimitText());
    if (committed != LimitText()) limitBox.SetText(committed);
  };
  char separator = DecimalSeparator();
  limitBox.AcceptChar = [separator](char c) { return LimitAcceptsChar(c, separator); };
  log_.OnChange = [this] { ShowLog(); };
  // The log copies as a table; Copy is greyed while no row is selected.
  logList.PopupMenu = &logMenu;
  logMenu.OnPopup = [this] { copyItem.Enabled = logList.SelectedCount() > 0; };
  copyItem.OnClick = [this] { logList.CopySelection(); };
  OnClose = [this](TCloseAction&) { owner_.OptionsWindowClosed(); };
  TForm::SetStayOnTop(true);
}

// The log outlives the window; its changes must not reach a list that is gone.
OptionsWindow::~OptionsWindow() { log_.OnChange = nullptr; }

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
  logList.SetRows(rows);
}
