// The program: it owns the application, the program's state (the options,
// the run log, the run start, the recorder), then the windows that show the
// state, and the tray icon. Start makes them in their order; the program
// carries each window's events to the state and to the other windows.
#pragma once

#include <memory>
#include <string>

#include "core/Options.h"
#include "core/RunHistory.h"
#include "core/RunRecorder.h"
#include "log/RunLog.h"
#include "platform/Callback.h"
#include "platform/ElapsedClock.h"
#include "platform/win32/Application.h"
#include "platform/win32/Timer.h"
#include "ui/MainWindow.h"
#include "ui/OptionsWindow.h"
#include "ui/ProgramTrayIcon.h"
#include "ui/TimePerDayWindow.h"

class Program {
 public:
  // What the program takes from the system; tests put in their own.
  struct Environment {
    Callback<std::string()> windowsFolder;  // empty: the Windows directory
    // Where error boxes go; empty: the standard message box.
    Callback<void(const std::string& text)> errorSink;
    // The running time's clock; empty: the system's.
    Callback<ElapsedClock&()> elapsedClock;
  };

  // The program's entry: one copy per log-on session, then the start and
  // the message loop. An error that reaches it is shown in the standard
  // error box and the program ends in order. Returns the exit code: 0, or 1
  // after such an error.
  static int Main(Environment environment = {});

  explicit Program(Environment environment = {});
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Everything up to the message loop: the application, the main window and
  // its run start, the log and the settings, the options window (hidden) and
  // the tray icon.
  void Start();
  // Shows the taskbar button and the main window.
  void ShowMainWindow();
  // Shows the main window and runs the message loop until the application
  // terminates.
  void Run();

  Application& App() { return application_; }
  MainWindow& MainForm() { return *mainWindow_; }
  OptionsWindow& OptionsForm() { return *optionsWindow_; }
  ProgramTrayIcon& Tray() { return *trayIcon_; }
  // Made when it is first opened; null until then.
  TimePerDayWindow* TimePerDayForm() { return timePerDayWindow_.get(); }
  // "Time per Day", from the tray menu or the options window.
  void ShowTimePerDay();
  Options& UserOptions() { return options_; }
  RunLog& Log() { return log_; }
  const RunStart& StartOfRun() const { return runStart_; }

  // settings.ini beside the executable.
  static std::string SettingsPath();
  // The name of the session's mutex that the running copy holds.
  static constexpr const char* kInstanceName = "Hourvane";

 private:
  // Reads the log file, then the settings file, and applies the options
  // read.
  void LoadLogAndSettings();
  void WriteSettings();
  // The close sequence; an error in it keeps the main window open. ended:
  // how the run ended, one of the kEnded texts.
  void RecordRun(const char* ended);
  void RecordAtSessionEnd(bool logOff);
  // retry: one of the quick tries after a minute's save failed; those never
  // show the failure, the minute's own save does.
  void SaveProgress(bool retry = false);
  // The history with the present run as it stands now, for the days' totals.
  HistoryView HistoryNow(const LocalTime& now);
  // The log's runs that the history lacks, taken in at the start.
  void TakeLogIntoHistory();
  // A suspend or resume (WM_POWERBROADCAST's event).
  void PowerEvent(WPARAM event);
  // The counter brought up to the running time now, so that a record is
  // what the window would show at this moment.
  void CatchUp() { mainWindow_->CatchUp(); }

  Environment environment_;
  Application application_;
  // The state, made before the windows that show it and ended after them.
  Options options_;
  RunLog log_;
  RunStart runStart_;
  RunRecorder recorder_;
  SaveFailures saveFailures_;
  // A minute save that failed is tried again a few times soon after, so a
  // reader that held the log for a moment (a backup, a scanner) costs no
  // minute of the run; none of the tries waits on the window's thread.
  std::unique_ptr<Timer> saveRetryTimer_;
  int saveRetries_ = 0;
  ElapsedClock* elapsedClock_ = nullptr;
  RunHistory history_;
  std::string historyPath_;
  // The start could not take the log into the history (held, or not
  // writable): tried again with the run's next append, and its rows added
  // to the days' totals meanwhile.
  bool takeInPending_ = false;
  std::string takeInError_;
  size_t leftOut_ = 0;
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<OptionsWindow> optionsWindow_;
  std::unique_ptr<ProgramTrayIcon> trayIcon_;
  std::unique_ptr<TimePerDayWindow> timePerDayWindow_;
};
