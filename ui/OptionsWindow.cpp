#include "ui/OptionsWindow.h"

#include "core/RunTiming.h"
#include "core/Settings.h"
#include "core/StartWithWindows.h"
#include "platform/win32/Application.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WindowsFolder.h"
#include "resources/OptionsWindowLayout.h"
#include "ui/MainWindow.h"

OptionsWindow* Form2 = nullptr;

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

OptionsWindow::OptionsWindow()
    : TForm(OptionsWindowLayout::Window, TBorderStyle::ToolWindow),
      pages(this, Handle(), OptionsWindowLayout::Pages, OptionsWindowLayout::TabWidth),
      optionsPage(pages.AddSheet(OptionsWindowLayout::OptionsPage)),
      logPage(pages.AddSheet(OptionsWindowLayout::LogPage)),
      optionsFrame(this, SheetHandle(optionsPage), OptionsWindowLayout::OptionsFrame, TBevelShape::Frame),
      modeCaption(this, SheetHandle(optionsPage), OptionsWindowLayout::ModeCaption),
      modeAlways(this, SheetHandle(optionsPage), OptionsWindowLayout::ModeAlways),
      modeNever(this, SheetHandle(optionsPage), OptionsWindowLayout::ModeNever),
      modeWhenInactive(this, SheetHandle(optionsPage), OptionsWindowLayout::ModeWhenInactive),
      levelCaption(this, SheetHandle(optionsPage), OptionsWindowLayout::LevelCaption),
      levelSlider(this, SheetHandle(optionsPage), OptionsWindowLayout::LevelSlider, kMinLevel, kMaxLevel, 15, 1,
                2),
      invisibleCaption(this, SheetHandle(optionsPage), OptionsWindowLayout::InvisibleCaption),
      visibleCaption(this, SheetHandle(optionsPage), OptionsWindowLayout::VisibleCaption),
      transparencyNote(this, SheetHandle(optionsPage), OptionsWindowLayout::TransparencyNote),
      optionsDivider(this, SheetHandle(optionsPage), OptionsWindowLayout::OptionsDivider, TBevelShape::VerticalLine),
      startWithWindows(this, SheetHandle(optionsPage), OptionsWindowLayout::StartWithWindows),
      keepOnTop(this, SheetHandle(optionsPage), OptionsWindowLayout::KeepOnTop),
      hideTaskbar(this, SheetHandle(optionsPage), OptionsWindowLayout::HideTaskbar),
      limitCaption(this, SheetHandle(optionsPage), OptionsWindowLayout::LimitCaption),
      limitBox(this, SheetHandle(optionsPage), OptionsWindowLayout::LimitBox),
      limitUnit(this, SheetHandle(optionsPage), OptionsWindowLayout::LimitUnit),
      limitMinimum(this, SheetHandle(optionsPage), OptionsWindowLayout::LimitMinimum),
      logList(this, SheetHandle(logPage), OptionsWindowLayout::LogList,
                OptionsWindowLayout::LogColumns, 4),
      closeButton(this, Handle(), OptionsWindowLayout::CloseButton),
      showProgramItem(trayMenu.Add(OptionsWindowLayout::ShowProgramItem)),
      trayIcon(Application->Icon(), OptionsWindowLayout::TrayHint, &trayMenu) {
  ::Form2 = this;
  // Design state: the defaults of the options.
  modeWhenInactive.SetChecked(true);
  levelSlider.SetPosition(kDefaultLevel);
  keepOnTop.SetChecked(true);
  pages.SetActivePageIndex(1);
  SetTabOrder({&startWithWindows, &limitBox, &modeAlways, &modeWhenInactive, &modeNever, &levelSlider,
               &keepOnTop, &hideTaskbar});

  // In the tray from start-up to the end; minimizing goes to the tray.
  trayIcon.SetMinimizeToTray(true);
  trayIcon.SetVisible(true);
  showProgramItem.OnClick = [this] { ShowProgramItemClick(); };

  levelSlider.OnChange = [this] { LevelSliderChange(); };
  startWithWindows.OnClick = [this] { StartWithWindowsClick(); };
  closeButton.OnClick = [this] { CloseButtonClick(); };
  limitBox.OnStep = [this](int delta) { limitBox.SetText(SteppedLimitText(LimitText(), delta)); };
  limitBox.OnExit = [this] {
    std::string committed = CommittedLimitText(LimitText());
    if (committed != LimitText()) limitBox.SetText(committed);
  };
  char separator = DecimalSeparator();
  limitBox.AcceptChar = [separator](char c) { return LimitAcceptsChar(c, separator); };
  runLog.OnChange = [this] { ShowLog(); };
  OnClose = [this](TCloseAction& action) { WindowClose(action); };
  OnCreate = [this] { WindowCreate(); };
  TForm::SetStayOnTop(true);
  DoCreate();
}

std::string OptionsWindow::SettingsPath() { return GetExecutableFolder() + kSettingsFileName; }

void OptionsWindow::WindowCreate() {
  std::string path = LogFilePath(RunStart);
  if (DefaultFileSystem().FileExists(path)) {
    // A damaged log is reported, and the settings are still read: otherwise
    // the next close would write the defaults over the user's options.
    auto show = std::move(runLog.OnChange);
    Application->Guard([&] { ListViewLoadFromFile(runLog, path); });
    runLog.OnChange = std::move(show);
    ShowLog();
  }
  std::string settings = SettingsPath();
  if (DefaultFileSystem().FileExists(settings)) {
    {
      TIniFile ini(settings);
      ReadSettings(*this, ini, [](const Exception& e) { Application->ShowException(e); });
    }
    if (::Form1 != nullptr) ApplyOptions(*this, *::Form1);
  }
}

void OptionsWindow::WindowClose(TCloseAction&) {
  if (::Form1 != nullptr) ApplyOptions(*this, *::Form1);
}

void OptionsWindow::LevelSliderChange() {
  if (::Form1 != nullptr) ::Form1->SetAlphaBlendValue(levelSlider.Position());
}

void OptionsWindow::StartWithWindowsClick() {
  TRegistry registry;
  UpdateStartWithWindows(startWithWindows.Checked(), registry, GetExecutablePath());
}

void OptionsWindow::CloseButtonClick() { Close(); }

void OptionsWindow::ShowProgramItemClick() { trayIcon.ShowMainWindow(); }

void OptionsWindow::WriteSettings() {
  TIniFile ini(SettingsPath());
  ::WriteSettings(*this, ini);
}

void OptionsWindow::ShowLog() {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(runLog.Count());
  for (size_t i = 0; i < runLog.Count(); ++i) {
    const LogItem& item = runLog.Item(i);
    std::vector<std::string> row;
    row.push_back(item.Caption);
    row.insert(row.end(), item.SubItems.begin(), item.SubItems.end());
    rows.push_back(std::move(row));
  }
  logList.SetRows(rows);
}
