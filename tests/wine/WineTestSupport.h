// Shared pieces of the in-process Wine tests: the program as its entry
// starts it, message pumping with a time-out, and captured error boxes.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/win32/Application.h"
#include "ui/MainWindow.h"
#include "ui/OptionsWindow.h"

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

// The program as its entry starts it, with error boxes captured instead of
// shown. The Windows log is moved aside for the test and put back after.
class ProgramFixture {
 public:
  ProgramFixture() {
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
  // Starts the program as its entry does; show false stops short of
  // showing the main window.
  void Start(bool show = true) {
    Program::Environment use = environment;
    use.errorSink = [this](const std::string& text) {
      errors.push_back(text);
      if (onError) onError(text);
    };
    instance = std::make_unique<Program>(use);
    app = &instance->Application();
    instance->Start();
    mainWindow = &instance->MainForm();
    optionsWindow = &instance->OptionsForm();
    if (show) instance->ShowMainWindow();
  }
  void Stop() {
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
  std::function<void(const std::string& text)> onError;
  std::unique_ptr<Program> instance;
  TApplication* app = nullptr;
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
inline bool DeactivateApplication(const TApplication& app, DWORD ms = 30000) {
  RunActivator("take " + std::to_string(ms), false);
  return PumpUntil([&] { return !app.Active(); });
}

inline bool ActivateApplication(const TApplication& app, HWND window) {
  RunActivator("give " + std::to_string(reinterpret_cast<INT_PTR>(window)), true);
  return PumpUntil([&] { return app.Active(); });
}

// Saves what the screen shows of a window as a BMP file in the build's
// screenshots folder, for a person to look at.
inline void SaveScreenshot(HWND window, const std::string& name) {
  std::string dir = std::string("Z:") + HV_SCREENSHOTS;
  CreateDirectoryA(dir.c_str(), nullptr);
  RECT r;
  GetWindowRect(window, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  DWORD stride = ((w * 3 + 3) & ~3);
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
  fh.bfSize = fh.bfOffBits + stride * h;
  std::string path = dir + "\\" + name + ".bmp";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written;
  WriteFile(f, &fh, sizeof(fh), &written, nullptr);
  WriteFile(f, &bi.bmiHeader, sizeof(bi.bmiHeader), &written, nullptr);
  WriteFile(f, bits, stride * h, &written, nullptr);
  CloseHandle(f);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}
