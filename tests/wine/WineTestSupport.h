// Shared pieces of the in-process Wine tests: an application with its two
// windows, message pumping with a time-out, and captured error boxes.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

// Pumps messages until pred holds or timeoutMs passes; returns pred().
inline bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs = 5000) {
  DWORD start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start > timeoutMs) return pred();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application->ProcessMessages();
  }
  return true;
}

inline void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application->ProcessMessages();
  }
}

inline std::string WindowsLogPath() {
  char buffer[MAX_PATH];
  UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  return std::string(buffer, n) + "\\timelg.tlf";
}

// The program as its entry builds it, with error boxes captured instead of
// shown. The Windows log is moved aside for the test and put back after.
class ProgramFixture {
 public:
  ProgramFixture() {
    logPath = WindowsLogPath();
    backup = logPath + ".test-backup";
    DeleteFileA(backup.c_str());
    MoveFileA(logPath.c_str(), backup.c_str());
  }
  ~ProgramFixture() {
    Stop();
    DeleteFileA(logPath.c_str());
    MoveFileA(backup.c_str(), logPath.c_str());
  }
  void Start() {
    app = std::make_unique<TApplication>();
    app->Initialize();
    app->SetTitle("Hourvane");
    app->ErrorSink = [this](const std::string& text) { errors.push_back(text); };
    form1.reset(new TForm1());
    form2.reset(new TForm2());
    ShowWindow(app->Handle(), SW_SHOWNORMAL);
    form1->Show();
  }
  void Stop() {
    form2.reset();
    Form2 = nullptr;
    form1.reset();
    Form1 = nullptr;
    app.reset();
  }

  std::string logPath;
  std::string backup;
  std::vector<std::string> errors;
  std::unique_ptr<TApplication> app;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TForm2> form2;
};
