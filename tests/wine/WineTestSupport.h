// Shared pieces of the in-process Wine tests: the program as its entry
// starts it, message pumping with a time-out, and captured error boxes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/win32/Application.h"
#include "platform/win32/Dpi.h"
#include "platform/ElapsedClock.h"
#include "resources/MainWindowLayout.h"
#include "ui/MainWindow.h"
#include "ui/OptionsWindow.h"
#include "../support/WindowsTestKit.h"

// Dispatches the messages waiting, as the message loop would.
inline void DispatchWaiting() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Pumps messages until pred holds or timeoutMs passes; returns pred().
inline bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs = 5000) {
  DWORD start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start > timeoutMs) return pred();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    DispatchWaiting();
  }
  return true;
}

inline void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    DispatchWaiting();
  }
}

inline std::string WindowsLogPath() {
  char buffer[MAX_PATH];
  UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  return std::string(buffer, n) + "\\timelg.tlf";
}

// The eight options in one line, in the settings file's key order, the
// limit as its text: "Always=0 Active=1 Never=0 Value=175 Startup=0
// KeepOntop=1 Taskbar=0 Limitto=20".
// The main window's whole height as the application is active or not: its
// frame at its DPI (the system's caption differs between Wine versions)
// and the layout's client part, 137 and 100 with the layout's own frame.
inline int MainWindowHeight(HWND window, bool active) {
  RECT r = {0, 0, 0,
            Scale(active ? MainWindowLayout::ActiveClientHeight
                         : MainWindowLayout::InactiveClientHeight,
                  WindowDpi(window))};
  AdjustWindowRectForDpi(r, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
                         static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)),
                         WindowDpi(window));
  return r.bottom - r.top;
}

inline std::string OptionsText(bool always, bool whenInactive, bool never, int level, bool startup,
                               bool keepOnTop, bool hideTaskbar, const std::string& limit) {
  auto flag = [](bool on) { return on ? "1" : "0"; };
  return std::string("Always=") + flag(always) + " Active=" + flag(whenInactive) +
         " Never=" + flag(never) + " Value=" + std::to_string(level) + " Startup=" + flag(startup) +
         " KeepOntop=" + flag(keepOnTop) + " Taskbar=" + flag(hideTaskbar) + " Limitto=" + limit;
}

// What the program reads of the options.
inline std::string OptionsText(const Options& o) {
  return OptionsText(o.Always(), o.WhenInactive(), o.Never(), o.level, o.startWithWindows,
                     o.keepOnTop, o.hideTaskbar, o.limitText);
}

// What the options window's controls show, read from their own windows.
inline std::string ShownOptionsText(const OptionsWindow::Controls& c) {
  auto checked = [](const Control& box) {
    return SendMessageA(box.Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  return OptionsText(checked(c.modeAlways), checked(c.modeWhenInactive), checked(c.modeNever),
                     static_cast<int>(SendMessageA(c.levelSlider.Handle(), TBM_GETPOS, 0, 0)),
                     checked(c.startWithWindows), checked(c.keepOnTop), checked(c.hideTaskbar),
                     WindowText(c.limitBox.Handle()));
}

// The program as its entry starts it, with error boxes captured instead of
// shown. The Windows log is moved aside for the test and put back after.
// The system's elapsed clock until a test steps it: from then on it stands
// still but for the steps, so that the texts after a number of seconds do
// not depend on how fast the machine ran the test.
struct SteppedClock : ElapsedClock {
  bool stepped = false;
  int64_t at = 0;
  int64_t Milliseconds() override { return stepped ? at : SystemElapsedClock().Milliseconds(); }
  void Step(int64_t ms) {
    if (!stepped) at = SystemElapsedClock().Milliseconds();
    stepped = true;
    at += ms;
  }
};

class ProgramFixture {
 public:
  ProgramFixture() {
    environment.elapsedClock = [this]() -> ElapsedClock& { return clock; };
    logPath = WindowsLogPath();
    backup = logPath + ".test-backup";
    DeleteFileA(backup.c_str());
    MoveFileA(logPath.c_str(), backup.c_str());
    settingsPath = Program::SettingsPath();
    RemoveSettings();
  }
  ~ProgramFixture() {
    Stop();
    DeleteFileA(logPath.c_str());
    MoveFileA(backup.c_str(), logPath.c_str());
    RemoveSettings();
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, "dedudez");
      RegCloseKey(key);
    }
  }
  void RemoveSettings() {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, settingsPath.c_str());
    SetFileAttributesA(settingsPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(settingsPath.c_str());
    RemoveDirectoryA(settingsPath.c_str());
  }
  void WriteSettingsFile(const std::string& text) { testkit::WriteFileBytes(settingsPath, text); }
  std::string ReadSettingsFile() const { return testkit::FileBytes(settingsPath); }
  // Starts the program as its entry does; show false stops short of
  // showing the main window.
  void Start(bool show = true) {
    Program::Environment use = environment;
    use.errorSink = [this](const std::string& text) {
      errors.push_back(text);
      if (onError) onError(text);
    };
    instance = std::make_unique<Program>(use);
    app = &instance->App();
    instance->Start();
    options = &instance->UserOptions();
    mainWindow = &instance->MainForm();
    optionsWindow = &instance->OptionsForm();
    if (show) instance->ShowMainWindow();
  }
  // Ticks of the main window as they come when the time has gone on by a
  // second before each: the first shows "1" (the run's first second).
  void TickSeconds(int count) {
    for (int i = 0; i < count; ++i) {
      clock.Step(1000);
      mainWindow->Tick();
    }
  }
  // Opens the options window as the user does, with the main window's
  // button: its controls, or null when it did not come up with them.
  OptionsWindow::Controls* OpenOptionsWindow() {
    SendMessageA(mainWindow->optionsButton.Handle(), BM_CLICK, 0, 0);
    if (!optionsWindow->Visible() || !optionsWindow->ControlsMade()) return nullptr;
    return &optionsWindow->MakeControls();
  }
  void Stop() {
    options = nullptr;
    mainWindow = nullptr;
    optionsWindow = nullptr;
    app = nullptr;
    instance.reset();
  }

  std::string logPath;
  std::string backup;
  std::string settingsPath;
  std::vector<std::string> errors;
  // Set before Start: what the program takes from the system, and a look
  // at each error box while it is "open".
  Program::Environment environment;
  SteppedClock clock;
  std::function<void(const std::string& text)> onError;
  std::unique_ptr<Program> instance;
  Application* app = nullptr;
  // The program's options, as the close and the windows read them.
  Options* options = nullptr;
  MainWindow* mainWindow = nullptr;
  OptionsWindow* optionsWindow = nullptr;
};

// Runs the helper program that moves the activation to another application
// ("take MS") or gives it to a window of ours ("give HWND").
inline bool RunActivator(const std::string& args, bool wait) {
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir(self, n);
  dir = dir.substr(0, dir.find_last_of("\\/") + 1);
  std::string command = "\"" + dir + HV_ACTIVATOR + "\" " + args;
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return false;
  }
  DWORD code = 0;
  if (wait) {
    WaitForSingleObject(pi.hProcess, 10000);
    GetExitCodeProcess(pi.hProcess, &code);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code == 0;
}

// Another application becomes the active one for ms milliseconds.
inline bool DeactivateApplication(const Application& app, DWORD ms = 30000) {
  RunActivator("take " + std::to_string(ms), false);
  return PumpUntil([&] { return !app.Active(); });
}

inline bool ActivateApplication(const Application& app, HWND window) {
  RunActivator("give " + std::to_string(reinterpret_cast<INT_PTR>(window)), true);
  return PumpUntil([&] { return app.Active(); });
}

using testkit::ScreenCapture;

inline void SaveScreenshot(HWND window, const std::string& name) {
  ScreenCapture::Of(window).Save(name);
}

// The program's own message loop, keyboard navigation included, until pred
// holds or timeoutMs passes; returns pred().
inline bool PumpProgramUntil(Application& app, const std::function<bool()>& pred,
                             DWORD timeoutMs = 5000) {
  DWORD start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start > timeoutMs) return pred();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    app.ProcessMessages();
  }
  return true;
}

// The screen over a window once it has stopped changing (two captures in a
// row alike, the program's messages handled between them), or as it is
// after timeoutMs.
inline ScreenCapture SettledCapture(Application& app, HWND window, DWORD timeoutMs = 1500) {
  ScreenCapture last = ScreenCapture::Of(window);
  DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    DWORD pause = GetTickCount();
    PumpProgramUntil(app, [&] { return GetTickCount() - pause >= 60; });
    ScreenCapture now = ScreenCapture::Of(window);
    if (now == last) break;
    last = now;
  }
  return last;
}

// Real input through the system's input queue.
using testkit::CentreOf;
using testkit::MouseAt;
using testkit::PressKey;
