#include "ui/Unit2.h"

#include "core/RunTiming.h"
#include "core/Settings.h"
#include "core/StartWithWindows.h"
#include "platform/win32/Application.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WindowsFolder.h"
#include "resources/Unit2Layout.h"
#include "ui/Unit1.h"

TForm2* Form2 = nullptr;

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

using namespace Unit2Layout;

TForm2::TForm2()
    : TForm(Unit2Layout::Form2, TBorderStyle::ToolWindow),
      PageControl1(this, Handle(), Unit2Layout::PageControl1, TabWidth),
      TabSheet1(PageControl1.AddSheet(Unit2Layout::TabSheet1)),
      TabSheet2(PageControl1.AddSheet(Unit2Layout::TabSheet2)),
      Bevel1(this, SheetHandle(TabSheet1), Unit2Layout::Bevel1, TBevelShape::Frame),
      Label4(this, SheetHandle(TabSheet1), Unit2Layout::Label4),
      RadioButton1(this, SheetHandle(TabSheet1), Unit2Layout::RadioButton1),
      RadioButton3(this, SheetHandle(TabSheet1), Unit2Layout::RadioButton3),
      RadioButton2(this, SheetHandle(TabSheet1), Unit2Layout::RadioButton2),
      Label5(this, SheetHandle(TabSheet1), Unit2Layout::Label5),
      TrackBar1(this, SheetHandle(TabSheet1), Unit2Layout::TrackBar1, kMinLevel, kMaxLevel, 15, 1,
                2),
      Label6(this, SheetHandle(TabSheet1), Unit2Layout::Label6),
      Label7(this, SheetHandle(TabSheet1), Unit2Layout::Label7),
      Label8(this, SheetHandle(TabSheet1), Unit2Layout::Label8),
      Bevel2(this, SheetHandle(TabSheet1), Unit2Layout::Bevel2, TBevelShape::VerticalLine),
      CheckBox1(this, SheetHandle(TabSheet1), Unit2Layout::CheckBox1),
      CheckBox2(this, SheetHandle(TabSheet1), Unit2Layout::CheckBox2),
      CheckBox3(this, SheetHandle(TabSheet1), Unit2Layout::CheckBox3),
      Label1(this, SheetHandle(TabSheet1), Unit2Layout::Label1),
      SpinEdit1(this, SheetHandle(TabSheet1), Unit2Layout::SpinEdit1),
      Label2(this, SheetHandle(TabSheet1), Unit2Layout::Label2),
      Label3(this, SheetHandle(TabSheet1), Unit2Layout::Label3),
      ListView1(this, SheetHandle(TabSheet2), Unit2Layout::ListView1,
                Unit2Layout::ListView1Columns, 4),
      Button1(this, Handle(), Unit2Layout::Button1),
      ShowProgram1(PopupMenu1.Add(Unit2Layout::ShowProgram1)),
      CoolTrayIcon1(Application->Icon(), Unit2Layout::TrayHint, &PopupMenu1) {
  ::Form2 = this;
  // Design state: the defaults of the options.
  RadioButton2.SetChecked(true);
  TrackBar1.SetPosition(kDefaultLevel);
  CheckBox2.SetChecked(true);
  PageControl1.SetActivePageIndex(1);
  SetTabOrder({&CheckBox1, &SpinEdit1, &RadioButton1, &RadioButton2, &RadioButton3, &TrackBar1,
               &CheckBox2, &CheckBox3});

  // In the tray from start-up to the end; minimizing goes to the tray.
  CoolTrayIcon1.SetMinimizeToTray(true);
  CoolTrayIcon1.SetVisible(true);
  ShowProgram1.OnClick = [this] { ShowProgram1Click(); };

  TrackBar1.OnChange = [this] { TrackBar1Change(); };
  CheckBox1.OnClick = [this] { CheckBox1Click(); };
  Button1.OnClick = [this] { Button1Click(); };
  SpinEdit1.OnStep = [this](int delta) { SpinEdit1.SetText(SteppedLimitText(LimitText(), delta)); };
  SpinEdit1.OnExit = [this] {
    std::string committed = CommittedLimitText(LimitText());
    if (committed != LimitText()) SpinEdit1.SetText(committed);
  };
  char separator = DecimalSeparator();
  SpinEdit1.AcceptChar = [separator](char c) { return LimitAcceptsChar(c, separator); };
  Log.OnChange = [this] { ShowLog(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
  OnCreate = [this] { FormCreate(); };
  TForm::SetStayOnTop(true);
  DoCreate();
}

std::string TForm2::SettingsPath() { return GetExecutableFolder() + kSettingsFileName; }

void TForm2::FormCreate() {
  std::string path = LogFilePath(RunStart);
  if (DefaultFileSystem().FileExists(path)) {
    // A damaged log is reported, and the settings are still read: otherwise
    // the next close would write the defaults over the user's options.
    auto show = std::move(Log.OnChange);
    Application->Guard([&] { ListViewLoadFromFile(Log, path); });
    Log.OnChange = std::move(show);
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

void TForm2::FormClose(TCloseAction&) {
  if (::Form1 != nullptr) ApplyOptions(*this, *::Form1);
}

void TForm2::TrackBar1Change() {
  if (::Form1 != nullptr) ::Form1->SetAlphaBlendValue(TrackBar1.Position());
}

void TForm2::CheckBox1Click() {
  TRegistry registry;
  UpdateStartWithWindows(CheckBox1.Checked(), registry, GetExecutablePath());
}

void TForm2::Button1Click() { Close(); }

void TForm2::ShowProgram1Click() { CoolTrayIcon1.ShowMainWindow(); }

void TForm2::WriteSettings() {
  TIniFile ini(SettingsPath());
  ::WriteSettings(*this, ini);
}

void TForm2::ShowLog() {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(Log.Count());
  for (size_t i = 0; i < Log.Count(); ++i) {
    const LogItem& item = Log.Item(i);
    std::vector<std::string> row;
    row.push_back(item.Caption);
    row.insert(row.end(), item.SubItems.begin(), item.SubItems.end());
    rows.push_back(std::move(row));
  }
  ListView1.SetRows(rows);
}
