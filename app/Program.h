// The program: it owns the application, both windows, the run's start data,
// the run log and the close sequence; it starts them in the program's start
// order and carries each window's reactions to the other.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/OptionState.h"
#include "core/RunTiming.h"
#include "log/RunLog.h"
#include "platform/win32/Application.h"
#include "ui/MainWindow.h"
#include "ui/OptionsWindow.h"

class Program : private MainWindow::Owner, private OptionsWindow::Owner {
 public:
  // What the program takes from the system; tests put in their own.
  struct Environment {
    std::function<std::string()> windowsFolder;  // empty: the Windows directory
    // Where error boxes go; empty: the standard message box.
    std::function<void(const std::string& text)> errorSink;
  };

  // The program's entry: one copy per log-on session, then the start and
  // the message loop. An error that reaches it is shown in the standard
  // error box and the program ends in order. Returns the exit code: 0, or 1
  // after such an error.
  static int Main(Environment environment = {});

  explicit Program(Environment environment = {});
  ~Program() override;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Everything up to the message loop: the application, the main window and
  // its run start, the options window (hidden) with the log and settings.
  void Start();
  // Shows the taskbar button and the main window.
  void ShowMainWindow();
  // Shows the main window and runs the message loop until the application
  // terminates.
  void Run();

  TApplication& Application() { return application_; }
  MainWindow& MainForm() { return *mainWindow_; }
  OptionsWindow& OptionsForm() { return *optionsWindow_; }
  RunLog& Log() { return log_; }
  const RunStartData& RunStart() const { return runStart_; }

  // settings.ini beside the executable.
  static std::string SettingsPath();
  // The name of the session's mutex that the running copy holds.
  static constexpr const char* kInstanceName = "Hourvane";

 private:
  // The options window's creation: the log file, then the settings file.
  void LoadLogAndSettings();
  void WriteSettings();
  void RecordRun();
  void RecordAtSessionEnd();
  // What the tray menu's "Show Program" does.
  void ShowProgram();

  // MainWindow::Owner
  const OptionState& CurrentOptions() const override;
  void ShowOptionsWindow() override;
  void MainWindowClosing() override;
  void MinuteCarried() override;

  // OptionsWindow::Owner
  void LevelChanged(int level) override;
  void StartWithWindowsChanged(bool checked) override;
  void OptionsWindowClosed() override;

  Environment environment_;
  TApplication application_;
  RunStartData runStart_;
  RunLog log_;
  RunRecorder recorder_;
  SaveFailures saveFailures_;
  // What the options window holds when it is made. The main window's
  // reactions follow it until the options window exists, which is only
  // while an error box of the main window's creation is open.
  const PlainOptionState designOptions_;
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<OptionsWindow> optionsWindow_;
  // Set once the log and the settings are read: a minute save before that
  // would trim by the design limit instead of the user's.
  bool started_ = false;
};
