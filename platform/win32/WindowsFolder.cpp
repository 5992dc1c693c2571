#include "platform/win32/WindowsFolder.h"

#include <windows.h>

#include "platform/Exception.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

std::string GetWindowsFolder() {
  wchar_t buffer[MAX_PATH];
  SetLastError(0);
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  if (n == 0) throw SystemError(SystemErrorText(GetLastError()));
  // A directory that does not fit: the system reports the size it needs.
  // Nothing beyond the buffer is taken; it is reported as too long.
  if (n >= MAX_PATH) throw SystemError(SystemErrorText(ERROR_INSUFFICIENT_BUFFER));
  return Utf8FromWide(buffer, n);
}

std::string GetExecutablePath() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) throw SystemError(SystemErrorText(GetLastError()));
  return Utf8FromWide(buffer, n);
}

std::string GetExecutableFolder() {
  // No byte of a UTF-8 sequence is a slash, so the last one is the folder's end.
  std::string path = GetExecutablePath();
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
