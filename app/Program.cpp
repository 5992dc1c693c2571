#include "app/Program.h"

#include "core/Settings.h"
#include "core/StartWithWindows.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/WindowsFolder.h"

namespace {
// A copy that finds another running gives it this long to answer.
constexpr DWORD kFirstCopyAnswerMs = 3000;
}  // namespace

int Program::Main(Environment environment) {
  // One copy per log-on: a later one brings the running one forward and
  // ends before it has read or written anything.
  TSingleInstance instance(kInstanceName);
  if (!instance.First()) {
    TSingleInstance::ShowFirstCopy(kFirstCopyAnswerMs);
    return 0;
  }
  Program program(std::move(environment));
  try {
    program.Start();
    program.Run();
    return 0;
  } catch (...) {
    // Nothing may leave the entry unseen: the system's end of an uncaught
    // exception would say nothing to the user. The windows then go in
    // order, with the program. What the start held back comes first.
    program.Application().ShowHeldErrors();
    program.Application().ReportCurrentException();
  }
  return 1;
}

Program::Program(Environment environment) : environment_(std::move(environment)) {
  if (!environment_.windowsFolder) environment_.windowsFolder = &GetWindowsFolder;
  application_.ErrorSink = environment_.errorSink;
}

// The start order. Its error boxes wait until the main window shows: by
// then the log and the settings are read, so a log-off, a close or a second
// start while a box is open records the run with the user's options, and
// the minute saves run meanwhile.
void Program::Start() {
  application_.HoldErrors();
  // 1, 2: the application, titled.
  application_.Initialize();
  application_.SetTitle("Hourvane");
  // A later copy started in this session asks for the program.
  application_.OnShowRequest = [this] { ShowProgram(); };

  // 3: the main window, the first form and so the main form; its timer
  // starts while its layout is made. Then its creation event, the run start.
  MainWindow::Owner& mainOwner = *this;
  mainWindow_ = std::make_unique<MainWindow>(application_, mainOwner);
  application_.OnEndSession = [this] { RecordAtSessionEnd(); };
  application_.Guard([this] {
    PerformRunStart(*mainWindow_, SystemClock(), environment_.windowsFolder, runStart_);
  });

  // 4: the options window, hidden, with its tray icon in place; its controls
  // wait for its first show. Then its creation event: the log and the
  // settings, which it holds until then.
  OptionsWindow::Owner& optionsOwner = *this;
  optionsWindow_ = std::make_unique<OptionsWindow>(application_, log_, optionsOwner);
  application_.Guard([this] { LoadLogAndSettings(); });
  started_ = true;
}

// 5: the main window shown, with the start's boxes in front; then the
// message loop.
void Program::ShowMainWindow() {
  application_.ShowMainForm();
  application_.ShowHeldErrors();
}

void Program::Run() {
  ShowMainWindow();
  application_.Run();
}

// The options window goes first: while it is destroyed the main window may
// become the active one, and its reactions then read the design options,
// not controls that are gone.
Program::~Program() {
  optionsWindow_.reset();
  mainWindow_.reset();
}

std::string Program::SettingsPath() { return GetExecutableFolder() + kSettingsFileName; }

void Program::LoadLogAndSettings() {
  // The list is shown once the log is read, not after every entry. A
  // damaged log is reported, and the settings are still read: otherwise
  // the next close would write the defaults over the user's options.
  auto show = std::move(log_.OnChange);
  application_.Guard([this] { recorder_.LoadLog(log_, LogFilePath(runStart_)); });
  log_.OnChange = std::move(show);
  if (log_.OnChange) log_.OnChange();
  std::string settings = SettingsPath();
  if (DefaultFileSystem().FileExists(settings)) {
    {
      TIniFile ini(settings);
      ReadSettings(*optionsWindow_, ini,
                   [this](const Exception& e) { application_.ShowException(e); });
    }
    ApplyOptions(*optionsWindow_, *mainWindow_);
  }
}

void Program::WriteSettings() {
  TIniFile ini(SettingsPath());
  ::WriteSettings(*optionsWindow_, ini);
}

void Program::RecordRun() {
  if (!optionsWindow_) return;
  recorder_.Record(log_, *optionsWindow_, runStart_, RunningTimeText(*mainWindow_),
                   SystemClock(), [this] { WriteSettings(); });
}

// Log-off or shut-down: the run is recorded once, with no message box.
void Program::RecordAtSessionEnd() {
  if (recorder_.Recorded()) return;
  RecordRun();
}

const OptionState& Program::CurrentOptions() const {
  if (optionsWindow_) return *optionsWindow_;
  return designOptions_;
}

void Program::ShowOptionsWindow() {
  if (optionsWindow_) optionsWindow_->Show();
}

void Program::ShowProgram() {
  // Before the options window and its tray icon exist (an error box of the
  // start is open), the application just comes to the front.
  if (optionsWindow_ && optionsWindow_->showProgramItem.OnClick) {
    optionsWindow_->showProgramItem.OnClick();
  } else {
    application_.BringToFront();
  }
}

void Program::MainWindowClosing() { RecordRun(); }

// The log is saved every minute, so a crash or a forced end loses at most
// the last minute of the run. A failed save is tried again at the next
// carry; once they keep failing the user is told, since the run is no
// longer protected (the box holds up neither the counting nor later saves:
// ticks go on through its message loop).
void Program::MinuteCarried() {
  if (!started_ || !optionsWindow_) return;
  try {
    recorder_.SaveProgress(log_, optionsWindow_->CommittedLimit(), runStart_,
                           RunningTimeText(*mainWindow_), SystemClock());
    saveFailures_.Succeeded();
  } catch (...) {
    if (saveFailures_.Failed()) application_.ReportCurrentException();
  }
}

void Program::LevelChanged(int level) { mainWindow_->SetTransparencyLevel(level); }

void Program::StartWithWindowsChanged(bool checked) {
  TRegistry registry;
  UpdateStartWithWindows(checked, registry, GetExecutablePath());
}

void Program::OptionsWindowClosed() { ApplyOptions(*optionsWindow_, *mainWindow_); }
