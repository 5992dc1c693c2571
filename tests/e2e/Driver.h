// Drives hourvane.exe from outside, as a user or the session would: starts a
// private copy, finds its windows, reads its labels, closes it, logs off,
// and handles its error boxes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Polls cond every 25 ms until it holds or timeoutMs has passed; returns
// its last result.
bool WaitFor(const std::function<bool()>& cond, DWORD timeoutMs);

// C:\windows\timelg.tlf as the program finds it.
std::string WindowsLogPath();
// The history of runs beside it.
std::string WindowsHistoryPath();
// A moment in the user's short date format, as the program writes it.
std::string ShortDateAt(const SYSTEMTIME& at);
// Every second from one moment to a later one in the user's long time
// format: the texts a clock read in between can show.
std::vector<std::string> LongTimesBetween(const SYSTEMTIME& from, const SYSTEMTIME& to);
SYSTEMTIME Now();

// The executable the journeys drive: HV_EXE, or hourvane.exe in the working
// folder. The description adds its full path and its build.
std::string DrivenExe();
std::string DrivenExeDescription();
// Another program built beside the driven exe, by the same compilers.
std::string BesideDrivenExe(const std::string& name);

std::string ClassOf(HWND hwnd);
std::string TextOf(HWND hwnd);
// What an edit box of another process holds now: the system keeps no copy
// of an edit box's text, so the box is asked.
std::string EditText(HWND edit);
// The first descendant window of parent with the class (any case), or the
// text.
HWND ChildOfClass(HWND parent, const char* className);
HWND ChildWithText(HWND parent, const char* text);
// The control with the focus in the thread of another process's window.
HWND FocusIn(HWND window);
bool Contains(const std::vector<std::string>& texts, const std::string& text);

// Moves an existing Windows log and history aside and puts them back
// afterwards, so a test starts with neither and whatever it writes is
// removed, damaged logs kept aside by the program included.
class LogFileGuard {
 public:
  LogFileGuard();
  ~LogFileGuard();
  LogFileGuard(const LogFileGuard&) = delete;
  LogFileGuard& operator=(const LogFileGuard&) = delete;

  // timelg.tlf.damaged, then .damaged.1, .damaged.2, ...
  static std::string DamagedCopyPath(int number);
  static constexpr int kDamagedCopiesCleaned = 10;

 private:
  std::string path_;
  std::string backup_;
  bool hadLog_ = false;
  bool hadHistory_ = false;
  bool hadDamagedCopy_[kDamagedCopiesCleaned] = {};
};

// Holds a file open for writing and shares it with nobody, as another
// program busy with it would, until released.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release();

 private:
  HANDLE handle_;
};

// A wide path as the ANSI functions take it: characters the code page
// lacks become what the system puts for them.
std::string AnsiPath(const std::wstring& path);

// A window of the driver's own in front, as another program's would be,
// for as long as the object lives.
class OtherWindowInFront {
 public:
  OtherWindowInFront();
  ~OtherWindowInFront() { DestroyWindow(window_); }
  OtherWindowInFront(const OtherWindowInFront&) = delete;
  OtherWindowInFront& operator=(const OtherWindowInFront&) = delete;
  HWND Handle() const { return window_; }

 private:
  HWND window_;
};

// One run of the program, from a copy of the executable in a fresh
// temporary folder, so that settings.ini beside it belongs to this run.
// The folder is made with the wide-character functions, so its name may
// hold characters the code page cannot spell.
class Program {
 public:
  // exe: what is copied and started, the driven exe unless another is named.
  // folderName: how the folder's name begins; a number follows.
  explicit Program(const std::string& exe = DrivenExe(),
                   const std::wstring& folderName = L"hv-e2e");
  // Kills a run still going and removes the folder with what it holds.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts the copy and waits for its main window (an emulated i686 exe
  // takes seconds).
  bool Start(DWORD timeoutMs = 30000);
  // Starts the copy and returns at once.
  bool Launch();
  // Waits until the main window is shown.
  bool WaitForMainWindow(DWORD timeoutMs = 30000) const;
  bool Running() const;
  DWORD ProcessId() const { return info_.dwProcessId; }

  std::wstring FolderW() const { return folder_; }
  std::wstring ExePathW() const { return folder_ + L"\\hourvane.exe"; }
  std::wstring SettingsPathW() const { return folder_ + L"\\settings.ini"; }
  // The same for the ANSI functions: right for a folder the code page spells.
  std::string Folder() const { return AnsiPath(FolderW()); }
  std::string ExePath() const { return AnsiPath(ExePathW()); }
  std::string SettingsPath() const { return AnsiPath(SettingsPathW()); }
  // A value of this copy's settings.ini, written through to the file before
  // the program reads it, or read back after the program wrote it.
  void WriteSetting(const char* section, const char* key, const char* value) const;
  std::string Setting(const char* section, const char* key) const;

  std::vector<HWND> TopLevelWindows() const;
  HWND FindTopLevel(const char* className, const char* title) const;
  HWND MainWindow() const { return FindTopLevel("HourvaneForm", "Hourvane"); }
  HWND OptionsWindow() const { return FindTopLevel("HourvaneForm", "Options and Logs"); }
  HWND AppWindow() const { return FindTopLevel("TApplication", nullptr); }
  // Opens the options window as the user does, with the main window's
  // "Options and Logs" button, and waits until it shows; nullptr when it
  // does not come up.
  HWND OpenOptionsWindow(DWORD timeoutMs = 10000) const;

  // The labels on the "Time:" group box, 1 to 7 in creation order; nullptr
  // when there is no such label.
  HWND Label(int number) const;
  std::string LabelText(int number) const;
  // Waits until the label shows text.
  bool WaitForLabel(int number, const std::string& text, DWORD timeoutMs);

  // The close box: WM_CLOSE posted to the main window.
  void Close() const;
  // The close box, then WaitForExit.
  bool CloseAndWaitForExit(DWORD timeoutMs);
  // A log-off: WM_QUERYENDSESSION then WM_ENDSESSION to every top-level
  // window, the whole round twice, as a session may repeat it. sessionEnds
  // false is a log-off another program cancelled. answers gets the first
  // round's replies to the query (-1 for a window that did not answer).
  // reason: the messages' lParam, ENDSESSION_LOGOFF or 0 for a shut-down.
  void LogOff(bool sessionEnds = true, std::vector<LRESULT>* answers = nullptr,
              LPARAM reason = ENDSESSION_LOGOFF) const;
  // Gives the program's host process no time for seconds (SIGSTOP, then
  // SIGCONT) and returns after; false, with why in error, when it could not.
  bool Hold(int seconds, std::string& error) const;

  // Waits for the process to end; on time-out kills it so no test hangs,
  // and returns false.
  bool WaitForExit(DWORD timeoutMs);
  DWORD ExitCode() const;
  // Ends the process from outside with TerminateProcess, as Task Manager
  // does, and waits until it is gone.
  void Kill();

  // An open error box of the process ("#32770", caption "Hourvane").
  HWND ErrorBox() const;
  HWND WaitForErrorBox(DWORD timeoutMs) const;
  static std::string ErrorBoxText(HWND box);
  // Presses the box's OK button and waits for the box to go.
  static bool PressOk(HWND box, DWORD timeoutMs = 5000);

 private:
  std::wstring folder_;
  PROCESS_INFORMATION info_ = {};
};

}  // namespace e2e
