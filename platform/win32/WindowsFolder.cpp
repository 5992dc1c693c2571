#include "platform/win32/WindowsFolder.h"

#include <windows.h>

#include "platform/Exception.h"
#include "platform/win32/SystemError.h"

std::string GetWindowsFolder() {
  char buffer[MAX_PATH];
  SetLastError(0);
  UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  if (n == 0) throw EOSError(SystemErrorText(GetLastError()));
  // A directory that does not fit: the system reports the size it needs.
  // Nothing beyond the buffer is taken; it is reported as too long.
  if (n >= MAX_PATH) throw EOSError(SystemErrorText(ERROR_INSUFFICIENT_BUFFER));
  return std::string(buffer, n);
}

std::string GetExecutablePath() {
  char buffer[MAX_PATH + 1];
  DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) throw EOSError(SystemErrorText(GetLastError()));
  return std::string(buffer, n);
}

std::string GetExecutableFolder() {
  std::string path = GetExecutablePath();
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
