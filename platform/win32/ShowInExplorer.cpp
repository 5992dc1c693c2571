#include "platform/win32/ShowInExplorer.h"

#include <windows.h>

#include "platform/Exception.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

namespace {
// Wide texts put together in place: the string's append and concatenation
// would bring their own copies of its members into the exe.
wchar_t* Put(wchar_t* to, const wchar_t* text, size_t length) {
  std::char_traits<wchar_t>::copy(to, text, length);
  return to + length;
}
}  // namespace

void ShowInExplorer(const std::string& path) {
  static const wchar_t kExplorer[] = L"\\explorer.exe";
  wchar_t explorer[MAX_PATH + sizeof(kExplorer) / sizeof(wchar_t)];
  const UINT length = GetWindowsDirectoryW(explorer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) throw SystemError(SystemErrorText(GetLastError()));
  Put(explorer + length, kExplorer, sizeof(kExplorer) / sizeof(wchar_t));
  const std::wstring file = WideFromUtf8(path);
  // A path holds no quote, so quoted it stays one argument whatever it
  // holds; with no file yet, its folder opens.
  static const wchar_t kSelect[] = L"explorer.exe /select,\"";
  static const wchar_t kOpen[] = L"explorer.exe \"";
  const DWORD attributes = GetFileAttributesW(file.c_str());
  const bool select =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  const wchar_t* prefix = select ? kSelect : kOpen;
  const size_t prefixLength = (select ? sizeof(kSelect) : sizeof(kOpen)) / sizeof(wchar_t) - 1;
  // The whole file, or its folder up to the last backslash (none: nothing).
  const size_t shown = select ? file.size() : file.find_last_of(L'\\') + 1;
  std::wstring command(prefixLength + shown + 1, L'"');
  Put(Put(&command[0], prefix, prefixLength), file.data(), shown);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(explorer, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    throw SystemError(SystemErrorText(GetLastError()));
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}
