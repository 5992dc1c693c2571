#include "app/Program.h"

#include "core/ExactRecord.h"
#include "core/Settings.h"
#include "core/StartWithWindows.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/IntText.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Registry.h"
#include "platform/win32/ShowInExplorer.h"
#include "platform/win32/SingleInstance.h"
#include "platform/ElapsedClock.h"
#include "platform/win32/WindowsFolder.h"

namespace {
// A failed minute save is tried again this often, this many times: a reader
// that holds the log for up to two seconds is waited out, in steps that
// never stand the window still.
constexpr UINT kSaveRetryMs = 250;
constexpr int kSaveRetries = 8;
// A copy that finds another running gives it this long to answer.
constexpr DWORD kFirstCopyAnswerMs = 3000;
constexpr char kNoFirstCopyText[] =
    "Another copy of Hourvane seems to be running, but it could not be brought forward.";

// "Load when Windows Starts" checked or cleared; may raise the registry's
// error.
void RegisterStartWithWindows(bool checked) {
  Win32RegistryKey registry;
  UpdateStartWithWindows(checked, registry, GetExecutablePath());
}
}  // namespace

int Program::Main(Environment environment) {
  // One copy per log-on: a later one brings the running one forward and
  // ends before it has read or written anything.
  SingleInstance instance(kInstanceName);
  if (!instance.First()) {
    if (SingleInstance::ShowFirstCopy(kFirstCopyAnswerMs)) return 0;
    // Whatever holds the name did not answer: ending without a word would
    // look like a start that never happened.
    if (environment.errorSink) {
      environment.errorSink(kNoFirstCopyText);
    } else {
      MessageBoxA(nullptr, kNoFirstCopyText, "Hourvane", MB_OK | MB_ICONERROR);
    }
    return 1;
  }
  Program program(std::move(environment));
  try {
    program.Start();
    program.Run();
    return 0;
  } catch (...) {
    // No error may leave the entry unseen: Windows ends a program on an
    // uncaught exception without a word to the user. The boxes the start
    // held back come first; the windows then close in order with the
    // program.
    program.App().ShowHeldErrors();
    program.App().ReportCurrentException();
  }
  return 1;
}

Program::Program(Environment environment) : environment_(std::move(environment)) {
  if (!environment_.windowsFolder) environment_.windowsFolder = &GetWindowsFolder;
  application_.ErrorSink = environment_.errorSink;
}

// Everything up to the message loop, in the order below. The start's error
// boxes wait until the main window shows: by then the log and the settings
// are read, so a log-off, a close or a second start while a box is open
// records the run with the user's options, and the minute saves run
// meanwhile.
void Program::Start() {
  application_.HoldErrors();
  application_.Initialize();
  application_.SetTitle("Hourvane");

  // The main window is the first window made, which makes it the
  // application's main window; its timer starts while its layout is made.
  // Then the run starts: its date and time, the log's folder, and the
  // window's first translucency level.
  ElapsedClock& elapsedClock =
      environment_.elapsedClock ? environment_.elapsedClock() : SystemElapsedClock();
  elapsedClock_ = &elapsedClock;
  mainWindow_ = std::make_unique<MainWindow>(application_, options_, elapsedClock);
  mainWindow_->OnClose = [this]() { RecordRun(kEndedClosed); };
  mainWindow_->OnMinuteCarried = [this] {
    SaveProgress();
    application_.Guard([this] {
      if (takeInPending_) TakeLogIntoHistory();
      history_.Check(SystemClock().Now(), mainWindow_->counter.TotalSeconds());
    });
    // The days' totals follow the run while they show, and cost nothing else.
    if (timePerDayWindow_ && timePerDayWindow_->Visible()) timePerDayWindow_->Refresh();
  };
  application_.OnEndSession = [this](bool logOff) { RecordAtSessionEnd(logOff); };
  application_.OnPowerEvent = [this](WPARAM event) { PowerEvent(event); };
  application_.Guard([this] {
    StartRun(*mainWindow_, SystemClock(), environment_.windowsFolder, runStart_);
  });
  historyPath_ = runStart_.logFolder + kHistoryFileName;
  history_.Begin(historyPath_, runStart_.moment);

  // The log and the settings are read before the options window and the
  // tray icon are made, so that neither is ever used on a state read in
  // part. The options window is made hidden; its controls wait for its
  // first show.
  application_.Guard([this] { LoadLogAndSettings(); });
  TakeLogIntoHistory();
  optionsWindow_ = std::make_unique<OptionsWindow>(application_, options_, log_);
  optionsWindow_->OnLevelChange = [this](int level) { mainWindow_->SetTransparencyLevel(level); };
  optionsWindow_->OnStartWithWindowsChange = &RegisterStartWithWindows;
  optionsWindow_->OnClose = [this]() { ApplyOptions(options_, *mainWindow_); };
  mainWindow_->optionsButton.OnClick = [this] { optionsWindow_->Show(); };
  trayIcon_ = std::make_unique<ProgramTrayIcon>(application_);
  auto showTimePerDay = [this] { ShowTimePerDay(); };
  optionsWindow_->OnTimePerDay = showTimePerDay;
  trayIcon_->timePerDayItem.OnClick = showTimePerDay;
}

void Program::ShowTimePerDay() {
  if (!timePerDayWindow_) {
    timePerDayWindow_ = std::make_unique<TimePerDayWindow>(
        application_, SystemClock(), UserRegionalFormats(), historyPath_,
        [this](const LocalTime& now) { return HistoryNow(now); });
    timePerDayWindow_->OnShowFile = &ShowInExplorer;
  }
  timePerDayWindow_->Show();
}

HistoryView Program::HistoryNow(const LocalTime& now) {
  // To the second: the counter brought up to now first.
  CatchUp();
  std::vector<HistoryRow> notInFile =
      history_.UnwrittenRows(now, mainWindow_->counter.TotalSeconds());
  if (takeInPending_) {
    LogRowsLacking lacking = RowsTheHistoryLacks(log_, UserRegionalFormats(), SystemClock(), nullptr, runStart_.moment);
    // One row at a time: the vector's range insert would be code of its own.
    for (const HistoryRow& row : lacking.rows) notInFile.push_back(row);
  }
  HistoryView view = ReadHistoryView(historyPath_, notInFile);
  view.leftOut = leftOut_;
  view.writeError = !history_.WriteError().empty() ? history_.WriteError() : takeInError_;
  return view;
}

// What the log holds that the history lacks: a run cut short, another copy's
// run, the runs of a log from before the history. An error is no reason for
// a box at every start: the log keeps the runs, the next append tries again,
// and Time per Day says what went wrong.
void Program::TakeLogIntoHistory() {
  try {
    leftOut_ = ::TakeLogIntoHistory(log_, UserRegionalFormats(), SystemClock(), runStart_.moment,
                                   historyPath_).leftOut;
    takeInPending_ = false;
    takeInError_.clear();
  } catch (const Exception& e) {
    takeInPending_ = true;
    takeInError_ = e.Message();
  }
}

// Before the computer sleeps the run is saved as a minute save would save
// it, so a battery that dies in the sleep loses nothing; the sleep ends the
// history's piece. XP resumes after a critical suspend with no suspend
// notice before it.
void Program::PowerEvent(WPARAM event) {
  switch (event) {
    case PBT_APMSUSPEND:
      SaveProgress();
      history_.Suspending(SystemClock().Now(), mainWindow_->counter.TotalSeconds());
      elapsedClock_->Suspending();
      break;
    case PBT_APMRESUMECRITICAL:
    case PBT_APMRESUMEAUTOMATIC:
    case PBT_APMRESUMESUSPEND:
      elapsedClock_->Resumed(event == PBT_APMRESUMECRITICAL);
      CatchUp();
      history_.Resumed(SystemClock().Now(), mainWindow_->counter.TotalSeconds());
      break;
  }
}

// The start's error boxes come in front of the main window.
void Program::ShowMainWindow() {
  application_.ShowMainForm();
  application_.ShowHeldErrors();
}

void Program::Run() {
  ShowMainWindow();
  application_.Run();
}

std::string Program::SettingsPath() { return GetExecutableFolder() + kSettingsFileName; }

void Program::LoadLogAndSettings() {
  // A damaged log is reported, and the settings are still read: otherwise
  // the next close would write the defaults over the user's options.
  application_.Guard([this] { recorder_.LoadLog(log_, LogFilePath(runStart_)); });
  std::string settings = SettingsPath();
  if (!DefaultFileSystem().FileExists(settings)) return;
  {
    IniFile ini(settings);
    options_ = ReadSettings(ini);
  }
  // The options read take effect as a change of their controls would: the
  // level reaches the main window, and a stored "Load when Windows Starts"
  // registers this copy. A failed registration is shown and the rest goes
  // on; the option stays set, so the next start tries again.
  mainWindow_->SetTransparencyLevel(options_.level);
  if (options_.startWithWindows) application_.Guard([] { RegisterStartWithWindows(true); });
  ApplyOptions(options_, *mainWindow_);
}

void Program::WriteSettings() {
  IniFile ini(SettingsPath());
  ::WriteSettings(options_, ini);
}

// The close trims by the limit as its box holds it, committed or not.
// Once the log holds the run, so does the history: its last row, with how
// it ended. Should that append fail, the next start takes the run in from
// the log.
void Program::RecordRun(const char* ended) {
  CatchUp();
  recorder_.Record(log_, options_.Limit(), runStart_, RunningTimeText(*mainWindow_),
                   mainWindow_->counter.TotalSeconds(), ended, SystemClock(),
                   [this] { WriteSettings(); });
  if (takeInPending_) TakeLogIntoHistory();
  history_.End(SystemClock().Now(), mainWindow_->counter.TotalSeconds(), ended);
}

// Log-off or shut-down: the run is recorded once, with no message box. The
// limit is the one last committed, also in the settings written: a "2" left
// in the box on the way to "25" is no choice of the user's yet.
void Program::RecordAtSessionEnd(bool logOff) {
  if (recorder_.Recorded()) return;
  options_.limitText = IntText(options_.committedLimit);
  RecordRun(logOff ? kEndedLoggedOff : kEndedShutDown);
}

// The log is saved every minute, so a crash or a forced end loses at most
// the last minute of the run. A failed save is tried again at the next
// carry; once they keep failing the user is told, since the run is no
// longer protected (the box holds up neither the counting nor later saves:
// ticks go on through its message loop).
void Program::SaveProgress(bool retry) {
  try {
    CatchUp();
    recorder_.SaveProgress(log_, options_.committedLimit, runStart_,
                           RunningTimeText(*mainWindow_), mainWindow_->counter.TotalSeconds(),
                           SystemClock());
    saveFailures_.Succeeded();
    saveRetries_ = kSaveRetries;
  } catch (...) {
    if (!retry) saveRetries_ = 0;
    if (!retry && saveFailures_.Failed()) {
      application_.ReportCurrentException();
      saveFailures_.BoxClosed();
    }
  }
  // A refused timer only means no quick tries: the next minute saves.
  try {
    if (!saveRetryTimer_) {
      saveRetryTimer_ = std::make_unique<Timer>(application_, 0);
      saveRetryTimer_->OnTimer = [this] {
        ++saveRetries_;
        SaveProgress(true);
      };
    }
    saveRetryTimer_->SetInterval(saveRetries_ < kSaveRetries ? kSaveRetryMs : 0);
  } catch (...) {
  }
}
