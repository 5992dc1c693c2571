#include "platform/win32/ShowInExplorer.h"

#include <windows.h>

#include "platform/Exception.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

void ShowInExplorer(const std::string& path) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) throw SystemError(SystemErrorText(GetLastError()));
  const std::wstring explorer = std::wstring(folder, length) + L"\\explorer.exe";
  const std::wstring file = WideFromUtf8(path);
  // A path holds no quote, so quoted it stays one argument whatever it
  // holds; with no file yet, its folder opens.
  std::wstring command = L"explorer.exe ";
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    command += L"/select,\"" + file + L"\"";
  } else {
    command += L"\"" + file.substr(0, file.find_last_of(L'\\') + 1) + L"\"";
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(explorer.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    throw SystemError(SystemErrorText(GetLastError()));
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}
