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
    settingsPath = TForm2::SettingsPath();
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
  void WriteSettingsFile(const std::string& text) {
    HANDLE f = CreateFileA(settingsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
  }
  std::string ReadSettingsFile() const {
    std::string text;
    HANDLE f = CreateFileA(settingsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(f);
    return text;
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
  std::string settingsPath;
  std::vector<std::string> errors;
  std::unique_ptr<TApplication> app;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TForm2> form2;
};
